; The demo set's map scripts (archive data07), played over the strategy map by the map script
; runner. They use only the opcodes the runner knows (the first 132).

SCRIPT 0
CENTRE_MAP_ON_NODE 40       ; the camera looks at the starting squad's node
MESSAGE
"丘の砦に、最初の部隊が集まった。"
"敵の姿はまだ見えない。" STOP
"まずは周りの拠点を確かめよう。"
SET_FLAG 200, 1
JUMP_IF_FLAG 200, 1, 2

SCRIPT 1
MESSAGE
"斥候が戻ってきた。東の街道は静かだという。"
WAIT 30
WINDOW 2                    ; the frame slides away before the map goes on
JUMP -1                     ; ends the script and marks it read

SCRIPT 2
MESSAGE
"斥候はまだ戻らない。"
END_SCRIPT

SCRIPT 3
; The outpost is reached: the enemy leaves its fort.
CENTRE_MAP_ON_NODE 20
MESSAGE
"東の砦から敵の部隊が出てきた！" STOP
"村に助けを頼むべきだろうか。"
WINDOW 2
JUMP 5                      ; the scouts report next

SCRIPT 5
; The scouts' report that follows the outpost; once seen, the replay list offers it again.
MESSAGE
"斥候の報告：砦の兵は多くない。今が好機だ。"
WINDOW 2
JUMP -1

SCRIPT 4
; The villagers answer the call for help.
MESSAGE
"村から物資が届いた。これで戦える。"
WINDOW 2
JUMP -1

SCRIPT 14
; Stage 2's opening (the command menu's replay list plays it again as the stage's first entry):
; the captain's camp beyond the bridge, and his guard on the road to it. The view rests on the
; guard, between the bridge's end and the camp, so that both are seen.
CENTRE_MAP_ON_NODE 28
MESSAGE
"丘の向こうに、敵の将の陣がある。"
"街道には見張りの部隊がいる。" STOP
"見張りを退け、将を討て。"
WINDOW 2
JUMP -1
