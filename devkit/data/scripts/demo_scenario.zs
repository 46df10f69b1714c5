; The demo set's scenario scripts (archive data05). A new game starts the story at script 2.

SCRIPT 2
SHOW_BACKGROUND 1       ; the hill and the fort
SET_CHARACTER 1, 2      ; portrait slot 1 shows character 2
SET_EXPRESSION 1, 0
SHOW_PORTRAIT 1
SET_SPEAKER 1
SHOW_NAME_PLATE
PLAY_BGM 1              ; the story's music
SET_FLAG 100, 0
PLAY_VOICE 0            ; the first message is spoken
MESSAGE
"風の強い朝だった。"
"丘の上の砦から、遠く街道が見える。" STOP
"旅の支度はもう整っている。"
WAIT 30                 ; a pause before the question
PAN_CAMERA 0, 120, 40   ; the view glides down the hill
MESSAGE
"出発の前に、どちらへ向かおうか。"
CHOICE
"北の森を抜ける"
"南の川を下る"
JUMP_BY_CHOICE 3, 4, 3, 3

SCRIPT 3
SET_FLAG 100, 1
MESSAGE
"森の道は暗く、静かだった。"
JUMP 5

SCRIPT 4
MESSAGE
"川の流れは速く、舟はよく進んだ。"
JUMP 5

SCRIPT 5
SHOW_BACKGROUND 2       ; the village at dusk
SET_CHARACTER 2, 3
SET_EXPRESSION 2, 1
SHOW_PORTRAIT 2
MESSAGE
"夕暮れ、一行は小さな村に着いた。"
JOIN_OR_LEAVE 3, 1      ; ミナ and two others join the army, each in the first squad with room
JOIN_OR_LEAVE 5, 1
JOIN_OR_LEAVE 14, 1
JUMP 20

SCRIPT 20
; A rest at the village: the squads and the members can be looked at before going on. Both
; screens come back here.
SHOW_BACKGROUND 2
MESSAGE
"出発の前に、何をしておこうか。"
CHOICE
"部隊を編成する"
"ステータスを見る"
"先へ進む"
JUMP_BY_CHOICE 21, 22, 23, 23

SCRIPT 21
FORMATION_SCREEN 0, 20  ; back to the story at script 20
END_SCRIPT

SCRIPT 22
CHARACTER_SCREEN 3, 20  ; ミナ's status, then back to script 20
END_SCRIPT

SCRIPT 23
JUMP_IF_FLAG 100, 6, 7

SCRIPT 6
MESSAGE
"森を抜けてきた者は珍しい、と村人は笑った。"
WINDOW 2            ; the message window slides away before the battle
JUMP 8

SCRIPT 7
MESSAGE
"川から来た旅人に、村人は温かい湯を勧めた。"
WINDOW 2
JUMP 8

SCRIPT 8
; An event battle at the village: two swordsmen against two mages on stage 3. Each unit:
; unit, character, hit points (of 100), damage it deals, skill index, uses, flags, 0.
SET_EVENT_UNIT 0, 3, 100, 30, 4, 3, 0, 0
SET_EVENT_UNIT 1, 13, 100, 20, 4, 2, 0, 0
SET_EVENT_UNIT 3, 42, 60, 25, 14, 3, 0, 0
SET_EVENT_UNIT 4, 52, 60, 15, 14, 2, 0, 0
START_EVENT_BATTLE 0, 0, -3, 9   ; the player's side first; the story goes on at script 9
END_SCRIPT

SCRIPT 9
SET_FLAG 101, 1
JOIN_OR_LEAVE 3, 1      ; the three who held the village join the army in the first squad
JOIN_OR_LEAVE 7, 1
JOIN_OR_LEAVE 5, 1
SET_SQUAD_NODE 0, 40    ; and set out from the castle on the plain
CENTRE_MAP_ON_NODE 40   ; where the map opens
MESSAGE
"村を襲った者たちは、夜の闇に消えていった。"
JUMP 10

; The end of the demo story: on to the map, or the ending and back to the title.
SCRIPT 10
CHOICE
"旅を続ける"
"物語の結末を見る"
JUMP_BY_CHOICE 11, 12, 11, 11

SCRIPT 11
; Work for the command menu's screens: three training courses, a reserve unit outside the
; squads, and the transfer gates of the hill fort (base 16) and the home castle (base 1).
UNLOCK_TRAINING 1, 0
UNLOCK_TRAINING 2, 0
UNLOCK_TRAINING 5, 0
JOIN_OR_LEAVE 15, 1
REMOVE_FROM_SQUAD 15
ADD_FACILITY 16, 11, 1
ADD_FACILITY 1, 10, 1
WINDOW 2            ; the message window slides away before the map
END_SCRIPT

SCRIPT 12
WINDOW 2
SHOW_ENDING 13      ; the ending hands over to script 13
END_SCRIPT

SCRIPT 13
SHOW_BACKGROUND 1
MESSAGE
"――そして、丘の上の砦に朝が来る。"
WINDOW 2
TO_TITLE
END_SCRIPT

SCRIPT 14
; The demo stage is cleared: the army follows the enemy to the old bridge, where its captain
; waits.
SHOW_BACKGROUND 1
SET_CHARACTER 1, 2
SET_EXPRESSION 1, 0
SHOW_PORTRAIT 1
SET_SPEAKER 1
SHOW_NAME_PLATE
MESSAGE
"東の砦は落ちた。街道はふたたび静かになった。"
MESSAGE
"だが、逃げた敵の将が古い橋で待ち構えているという。"
WINDOW 2
JUMP 15

SCRIPT 15
; The event battle at the old bridge: three of the army against the captain and his guard.
SET_EVENT_UNIT 0, 3, 100, 30, 4, 3, 0, 0
SET_EVENT_UNIT 1, 7, 100, 25, 4, 2, 0, 0
SET_EVENT_UNIT 2, 5, 100, 20, 4, 2, 0, 0
SET_EVENT_UNIT 3, 42, 80, 25, 14, 3, 0, 0
SET_EVENT_UNIT 4, 52, 60, 15, 14, 2, 0, 0
SET_EVENT_UNIT 5, 62, 60, 10, 14, 2, 0, 0   ; the captain's interceptor
START_EVENT_BATTLE 0, 0, -3, 18   ; the story goes on at script 18
END_SCRIPT

SCRIPT 18
; The bridge is held: the army crosses to the captain's camp beyond it, the map's second stage.
; The script ends without a next scene, so the strategy map opens; its rules switch to stage 2.
SHOW_BACKGROUND 2
MESSAGE
"橋を渡ると、丘の向こうに敵の将の陣が見えた。"
"ここで決着をつけよう。"
HEAL_SQUADS
SET_SQUAD_NODE 0, 26   ; the first squad stands at the bridge's end
CENTRE_MAP_ON_NODE 26
WINDOW 2
END_SCRIPT

SCRIPT 16
; Stage 2 is cleared: the picture of the sunrise over the river, kept in the gallery once seen.
SHOW_EVENT_PICTURE 0, 1
MESSAGE
"敵の将は剣を捨て、夜明けの川へと去っていった。"
; The valley at dawn, wider than the screen (picture 3756): the view glides across it, and the
; gallery's viewer scrolls it.
SHOW_EVENT_PICTURE 69, 1
PAN_CAMERA 320, 0, 90
MESSAGE
"朝日が谷を端から端まで照らしていく。"
MESSAGE
"長い旅は、ここで終わる。"
WINDOW 2
SHOW_ENDING 17      ; the ending hands over to script 17
END_SCRIPT

SCRIPT 17
; The last words after the ending. The game is finished: a save made now is a finished game's
; (chapter 7), which the next new game can carry over. Then back to the title.
SHOW_BACKGROUND 1
MESSAGE
"――そして、丘の上の砦に朝が来る。"
SET_CHAPTER 7
MESSAGE
"この旅の記録を残しておこうか。"
CHOICE
"記録せずに終える"
"記録を残す"
JUMP_BY_CHOICE 40, 41, 40, 40

SCRIPT 41
SAVE_PROMPT         ; yes opens the save screen
JUMP 40

SCRIPT 40
WINDOW 2
TO_TITLE
END_SCRIPT
