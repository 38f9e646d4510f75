# Ending the shift in the middle of a task, with shoppers in the store: they
# all leave, the basket and bag go, the summary taxes the task's takings.
set checkpref 2
set paisa 1000
set removeads 2
set bananap 12
set cakep 12
scene 2
walkto TillSpot
until shown ScannerBtn 120
click ScannerBtn
click ScannerBtn
shown CashReceiveb
click CashReceiveb
click OkBtn
until allkmaie 30 2       # banana 9 + cake 21
until shown Shopper2 60
wait 5
shown Shopper2
click CheckOutBtn
hidden Shopper1
hidden Shopper2
hidden BillTokri
hidden Bag
shown ChkOutPnl
text totalsale 30
text taxpaisa 3
text TotalIncome 1027
expect paisa 1027
shown jystick
click ChkOutOkBtn
hidden ChkOutPnl
