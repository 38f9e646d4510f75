# A fresh install: the splash wipes the store and pays the starting money,
# hands over to the menu after 4 s, and play opens the store 3.5 s later.
scene 0
expect paisa 200
expect checkpref 0
until shown ConsentAcceptBtn 2
click ConsentAcceptBtn
wait 3.5
expect checkpref 0
until shown PlayBtn 1
expect checkpref 2
text CashText 200
click PlayBtn
shown loading
wait 3.4
until shown Cashier 0.5
text TotalCoins 200
expect storebtn 0
expect bananasale 9
expect tarboozp 0
