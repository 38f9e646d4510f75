# A price raised on the board is what the next basket is billed at.
set checkpref 2
set paisa 500
set removeads 2          # no loading panel between the panels
set bananap 12           # only bananas on the shelves
scene 2
expect bananasale 9
walkto TillSpot
shown CheckOutBtn
click PriceBtn
shown PriceBoard
slide bannaslider 15
expect bananasale 15
click PriceCloseBtn
hidden PriceBoard
until shown ScannerBtn 120
click ScannerBtn
text pname Banana
text price 15
shown CashReceiveb
click CashReceiveb
click OkBtn
until allkmaie 15 2
expect paisa 515
expect bananap 11
