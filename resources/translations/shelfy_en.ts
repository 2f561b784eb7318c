<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>Shelfy</name>
    <message>
        <source>高さ4の本を選択してから、もう一度実行してください</source>
        <translation>Select a stack of height 4, then try again</translation>
    </message>
    <message>
        <source>本の高さを4にしてから再度実行してください。</source>
        <translation>Make the stack 4 high, then try again.</translation>
    </message>
    <message>
        <source>まず石柱を選択してから、もう一度実行してください</source>
        <translation>Select a stone pillar first, then try again</translation>
    </message>
    <message>
        <source>現在のゲームを中断して
新しいゲームを開始しますか？</source>
        <translation>Abandon the current game
and start a new one?</translation>
    </message>
    <message>
        <source>現在編集中のデータを破棄し
新しいゲームを開始しますか？</source>
        <translation>Discard the arrangement being edited
and start a new game?</translation>
    </message>
    <message>
        <source>高さの差が２以下のとき移動できます。</source>
        <translation>Books move only where the heights differ by 2 or less.</translation>
    </message>
    <message>
        <source>段差が１以下のとき延長線上に一度に移動できます。</source>
        <translation>Books move along a line in one go only over steps of 1 or less.</translation>
    </message>
    <message>
        <source>先に選んだ本の隣りまたは延長線上のみ移動できます。</source>
        <translation>Books move only next to the selected stack or along its lines.</translation>
    </message>
    <message>
        <source>高さ8より高く本を積み上げることはできません。</source>
        <translation>Books cannot be stacked higher than 8.</translation>
    </message>
    <message>
        <source>%1行%2列 </source>
        <translation>row %1 column %2 </translation>
    </message>
    <message>
        <source>石柱</source>
        <translation>stone pillar</translation>
    </message>
    <message>
        <source>高さ%1</source>
        <translation>height %1</translation>
    </message>
    <message>
        <source> 選択中</source>
        <translation> selected</translation>
    </message>
    <message>
        <source>目標</source>
        <translation>Goal</translation>
    </message>
    <message>
        <source>やったクリアだ！(Enterキーでスキップ)</source>
        <translation>Yes, cleared! (Enter to skip)</translation>
    </message>
    <message>
        <source>F2キーを押して新規ゲーム開始</source>
        <translation>Press F2 to start a new game</translation>
    </message>
    <message>
        <source>現在プレー中のゲームを元にして問題を作成しますか？</source>
        <translation>Make the problem from the game in play?</translation>
    </message>
    <message>
        <source>現在編集中のファイルを破棄してもよいですか？</source>
        <translation>Discard the file being edited?</translation>
    </message>
    <message>
        <source>やったね！今回のベスト記録です：%1点</source>
        <translation>Well done! Your best this session: %1 points</translation>
    </message>
    <message>
        <source>やったね！&quot;%1&quot;のベストスコアを更新しました。</source>
        <translation>Well done! A new best score for &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;のベストスコアを更新しました。
ベストスコアは%2さんの%3点(最大%4連鎖)です。</source>
        <translation>A new best score for &quot;%1&quot;.
The best score is %2 with %3 points (chain of up to %4).</translation>
    </message>
    <message>
        <source>&quot;%1&quot;のベストスコアを更新できませんでした。
ベストスコアは%2さんの%3点(最大%4連鎖)です。</source>
        <translation>No new best score for &quot;%1&quot;.
The best score is %2 with %3 points (chain of up to %4).</translation>
    </message>
    <message>
        <source>ベストスコアは%1さんの%2点(最大%3連鎖)です。</source>
        <translation>The best score is %1 with %2 points (chain of up to %3).</translation>
    </message>
    <message>
        <source>ハイスコアを消去します。（通常モード、初心者モードとも）
よろしいですか？</source>
        <translation>The high scores will be cleared (normal and beginner mode alike).
Are you sure?</translation>
    </message>
    <message>
        <source>&quot;%1&quot;のハイスコアを消去します。（通常モード、初心者モードとも）
よろしいですか？</source>
        <translation>The high scores of &quot;%1&quot; will be cleared (normal and beginner mode alike).
Are you sure?</translation>
    </message>
    <message>
        <source>Shelfyハイスコア[初心者モード]</source>
        <translation>Shelfy High Scores [Beginner Mode]</translation>
    </message>
    <message>
        <source>Shelfyハイスコア[通常モード]</source>
        <translation>Shelfy High Scores [Normal Mode]</translation>
    </message>
    <message>
        <source>%1点</source>
        <translation>%1 pts</translation>
    </message>
    <message>
        <source>最大%1連鎖</source>
        <translation>chain %1</translation>
    </message>
    <message>
        <source>連鎖なし</source>
        <translation>no chain</translation>
    </message>
    <message>
        <source>Shelfy for Windows[初心者モード]</source>
        <translation>Shelfy for Windows [Beginner Mode]</translation>
    </message>
    <message>
        <source>Shelfy for Windows[通常モード]</source>
        <translation>Shelfy for Windows [Normal Mode]</translation>
    </message>
    <message>
        <source>Shelfy for Windows[初心者]</source>
        <translation>Shelfy for Windows [Beginner]</translation>
    </message>
    <message>
        <source>Shelfy 問題&quot;%1&quot;のハイスコア[初心者]</source>
        <translation>Shelfy high score of problem &quot;%1&quot; [Beginner]</translation>
    </message>
    <message>
        <source>Shelfy 問題&quot;%1&quot;のハイスコア[通常]</source>
        <translation>Shelfy high score of problem &quot;%1&quot; [Normal]</translation>
    </message>
    <message>
        <source>おめでとうございます！</source>
        <translation>Congratulations!</translation>
    </message>
    <message>
        <source>下の入力欄にお名前を入力してください。</source>
        <translation>Please type your name in the box below.</translation>
    </message>
    <message>
        <source>（半角10文字まで）</source>
        <translation>(up to 10 letters)</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>問題ファイル(*.shf)</source>
        <translation>Problem files (*.shf)</translation>
    </message>
    <message>
        <source>問題ファイルを開く</source>
        <translation>Open Problem File</translation>
    </message>
    <message>
        <source>問題ファイルの保存</source>
        <translation>Save Problem File</translation>
    </message>
    <message>
        <source>現在の本の配置では全ての本を平らにすることができません</source>
        <translation>With this arrangement the books can never all be made level</translation>
    </message>
    <message>
        <source>すでに全ての本が平らになっているため、問題にすることができません</source>
        <translation>All the books are level already, so this cannot be a problem</translation>
    </message>
    <message>
        <source>高さ7以上に積まれた本があるため、問題ファイルに保存できません</source>
        <translation>Books are stacked 7 or higher, so this cannot be saved as a problem file</translation>
    </message>
    <message>
        <source>問題ファイルを保存すると&quot;%1&quot;の以前のハイスコアが消去されます。よろしいですか？</source>
        <translation>Saving the problem file clears the earlier high scores of &quot;%1&quot;. Are you sure?</translation>
    </message>
    <message>
        <source> [編集]</source>
        <translation> [Editing]</translation>
    </message>
    <message>
        <source> [実行]</source>
        <translation> [Playing]</translation>
    </message>
    <message>
        <source>新規問題ファイル - </source>
        <translation>New problem file - </translation>
    </message>
    <message>
        <source>問題読み込みに失敗しました</source>
        <translation>The problem could not be read</translation>
    </message>
    <message>
        <source>やったね！ハイスコアにランクインしました。</source>
        <translation>Well done! You made the high scores.</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About Shelfy</translation>
    </message>
    <message>
        <source>キャラクタ（右下）</source>
        <translation>Character (lower right)</translation>
    </message>
    <message>
        <source>本と石柱</source>
        <translation>Books and pillars</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>拡大して表示</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>並べて表示</source>
        <translation>Tile</translation>
    </message>
    <message>
        <source>中央に表示</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>デザインの種類</source>
        <translation>Design part</translation>
    </message>
    <message>
        <source>参照(&amp;B)</source>
        <translation>&amp;Browse</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>プレビュー：</source>
        <translation>Preview: </translation>
    </message>
    <message>
        <source>デザインの変更</source>
        <translation>Change Design</translation>
    </message>
    <message>
        <source>画像を開く</source>
        <translation>Open Picture</translation>
    </message>
    <message>
        <source>画像ファイル(*.bmp)</source>
        <translation>Picture files (*.bmp)</translation>
    </message>
    <message>
        <source>ファイルが見つかりません。</source>
        <translation>The file was not found.</translation>
    </message>
    <message>
        <source>BMP形式でないファイルは読み込めません。</source>
        <translation>Only BMP files can be read.</translation>
    </message>
    <message>
        <source>サイズが異なるため画像を読めません。</source>
        <translation>The picture has the wrong size and cannot be read.</translation>
    </message>
    <message>
        <source>新規ゲーム(&amp;N)</source>
        <translation>&amp;New Game</translation>
    </message>
    <message>
        <source>新たにｹﾞｰﾑを開始します</source>
        <translation>Starts a new game</translation>
    </message>
    <message>
        <source>新規ｹﾞｰﾑ</source>
        <translation>New Game</translation>
    </message>
    <message>
        <source>問題ファイルを開く(&amp;O)...</source>
        <translation>&amp;Open Problem File...</translation>
    </message>
    <message>
        <source>問題ファイルを開きます</source>
        <translation>Opens a problem file</translation>
    </message>
    <message>
        <source>問題ファイルを閉じる(&amp;C)</source>
        <translation>&amp;Close Problem File</translation>
    </message>
    <message>
        <source>問題ファイル保存(&amp;S)...</source>
        <translation>&amp;Save Problem File...</translation>
    </message>
    <message>
        <source>現在の本の配置を問題ファイルとして保存します</source>
        <translation>Saves the arrangement of the books as a problem file</translation>
    </message>
    <message>
        <source>問題ファイル保存</source>
        <translation>Save Problem File</translation>
    </message>
    <message>
        <source>名前をつけて問題ファイル保存(&amp;A)...</source>
        <translation>Save Problem File &amp;As...</translation>
    </message>
    <message>
        <source>ハイスコア(&amp;H)</source>
        <translation>&amp;High Scores</translation>
    </message>
    <message>
        <source>Shelfyのハイスコアを表示します</source>
        <translation>Shows the Shelfy high scores</translation>
    </message>
    <message>
        <source>ハイスコア</source>
        <translation>High Scores</translation>
    </message>
    <message>
        <source>ハイスコアの消去(&amp;L)</source>
        <translation>C&amp;lear High Scores</translation>
    </message>
    <message>
        <source>問題の編集(&amp;E)</source>
        <translation>&amp;Edit Problem</translation>
    </message>
    <message>
        <source>問題の本の配置を編集します</source>
        <translation>Edits the arrangement of the problem&apos;s books</translation>
    </message>
    <message>
        <source>問題の編集</source>
        <translation>Edit Problem</translation>
    </message>
    <message>
        <source>デザインを変更する(&amp;I)...</source>
        <translation>Change Des&amp;ign...</translation>
    </message>
    <message>
        <source>デザインをデフォルトに戻す(&amp;D)</source>
        <translation>Reset &amp;Design</translation>
    </message>
    <message>
        <source>Shelfyの終了(&amp;X)</source>
        <translation>E&amp;xit Shelfy</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>直前の操作を取り消して元の状態に戻します</source>
        <translation>Takes back the last move</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>石柱に変更(&amp;E)</source>
        <translation>Chang&amp;e to Pillar</translation>
    </message>
    <message>
        <source>選択した位置の本を石柱に変更します</source>
        <translation>Changes the selected books to a stone pillar</translation>
    </message>
    <message>
        <source>石柱に変更</source>
        <translation>Change to Pillar</translation>
    </message>
    <message>
        <source>本に変更(&amp;B)</source>
        <translation>Change to &amp;Books</translation>
    </message>
    <message>
        <source>選択した位置の石柱を本に変更します</source>
        <translation>Changes the selected stone pillar to books</translation>
    </message>
    <message>
        <source>本に変更</source>
        <translation>Change to Books</translation>
    </message>
    <message>
        <source>ツールバー(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>ステータスバー(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>目標の表示・非表示(&amp;G)</source>
        <translation>Show/Hide &amp;Goal</translation>
    </message>
    <message>
        <source>目標の本の配置を表示あるいは非表示にします</source>
        <translation>Shows or hides the goal arrangement of the books</translation>
    </message>
    <message>
        <source>目標の表示・非表示</source>
        <translation>Show/Hide Goal</translation>
    </message>
    <message>
        <source>石柱の一時非表示(&amp;E)</source>
        <translation>Hid&amp;e Pillars for Now</translation>
    </message>
    <message>
        <source>石柱を一時非表示にします</source>
        <translation>Hides the stone pillars for now</translation>
    </message>
    <message>
        <source>石柱の一時非表示</source>
        <translation>Hide Pillars for Now</translation>
    </message>
    <message>
        <source>視点の変更(&amp;V)</source>
        <translation>Change &amp;Viewpoint</translation>
    </message>
    <message>
        <source>表示の視点を変更します</source>
        <translation>Changes the viewpoint</translation>
    </message>
    <message>
        <source>視点変更</source>
        <translation>Change Viewpoint</translation>
    </message>
    <message>
        <source>ヒント(&amp;H)</source>
        <translation>&amp;Hint</translation>
    </message>
    <message>
        <source>ヒントを表示します</source>
        <translation>Shows a hint</translation>
    </message>
    <message>
        <source>ヒント</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>ＢＧＭを鳴らす(&amp;B)</source>
        <translation>Play &amp;Background Music</translation>
    </message>
    <message>
        <source>効果音を鳴らす(&amp;S)</source>
        <translation>Play &amp;Sound Effects</translation>
    </message>
    <message>
        <source>初心者モード(&amp;I)</source>
        <translation>Beg&amp;inner Mode</translation>
    </message>
    <message>
        <source>通常モード(&amp;N)</source>
        <translation>&amp;Normal Mode</translation>
    </message>
    <message>
        <source>Shelfy for Windowsのヘルプ(&amp;H)...</source>
        <translation>Shelfy for Windows &amp;Help...</translation>
    </message>
    <message>
        <source>Shelfyのヘルプを表示します</source>
        <translation>Shows the Shelfy help</translation>
    </message>
    <message>
        <source>Shelfyのヘルプ</source>
        <translation>Shelfy Help</translation>
    </message>
    <message>
        <source>LumenfoldのWebページ(&amp;I)...</source>
        <translation>Lumenfold on the &amp;Internet...</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)...</source>
        <translation>&amp;About Shelfy...</translation>
    </message>
    <message>
        <source>画像ファイルを読みこみデザインを変更します</source>
        <translation>Reads picture files to change the design</translation>
    </message>
    <message>
        <source>解けるか確認(&amp;K)...</source>
        <translation>Chec&amp;k Solvability...</translation>
    </message>
    <message>
        <source>次の一手(&amp;N)</source>
        <translation>&amp;Next Move</translation>
    </message>
    <message>
        <source>ゲーム(&amp;G)</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>オプション(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Shelfy for Windowsのヘルプ</source>
        <translation>Shelfy for Windows Help</translation>
    </message>
    <message>
        <source>ヘルプの本文</source>
        <translation>Help text</translation>
    </message>
    <message>
        <source>目次</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>進む</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>盤面</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>ツールバー</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>ステータス バー</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>メッセージ</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>メニュー バー</source>
        <translation>Menu Bar</translation>
    </message>
    <message>
        <source>ゲームモードを変更するために
編集中のゲームを破棄して
新しいゲームを開始しますか？</source>
        <translation>To change the game mode,
discard the game being edited
and start a new game?</translation>
    </message>
    <message>
        <source>ゲームモードを変更するために
現在のゲームを中断して
新しいゲームを開始しますか？</source>
        <translation>To change the game mode,
abandon the current game
and start a new game?</translation>
    </message>
    <message>
        <source>ヘルプの起動に失敗しました。</source>
        <translation>The help could not be opened.</translation>
    </message>
    <message>
        <source>起動している Shelfy が応答しません。
その Shelfy を終了してから、もう一度起動してください。</source>
        <translation>The Shelfy already running does not answer.
End that Shelfy, then start it again.</translation>
    </message>
    <message>
        <source>制限時間内に次の一手が見つかりませんでした</source>
        <translation>No next move was found in the time allowed</translation>
    </message>
    <message>
        <source>この問題が解けるかどうか調べています…</source>
        <translation>Checking whether this problem can be solved…</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>この問題は解けます。
最短%1手でクリアできます。</source>
        <translation>This problem can be solved.
It can be cleared in %1 moves at the fewest.</translation>
    </message>
    <message>
        <source>この問題は解けます。
%1手でクリアできる手順が見つかりました。</source>
        <translation>This problem can be solved.
A way to clear it in %1 moves was found.</translation>
    </message>
    <message>
        <source>この問題は最初からクリアの状態です。</source>
        <translation>This problem is cleared from the start.</translation>
    </message>
    <message>
        <source>この問題は解けません。
どのように本を動かしてもクリアできません。</source>
        <translation>This problem cannot be solved.
No way of moving the books clears it.</translation>
    </message>
    <message>
        <source>制限時間内に解けるかどうか判定できませんでした。
本の配置を変えてもう一度お試しください。</source>
        <translation>Whether it can be solved was not decided in the time allowed.
Change the arrangement of the books and try again.</translation>
    </message>
    <message>
        <source>言語 / Language(&amp;L)</source>
        <translation>言語 / &amp;Language</translation>
    </message>
    <message>
        <source>日本語(&amp;J)</source>
        <translation>日本語 (&amp;J)</translation>
    </message>
    <message>
        <source>English(&amp;E)</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>デスクトップに従う(&amp;D)</source>
        <translation>Follow the &amp;Desktop</translation>
    </message>
    <message>
        <source>問題コード</source>
        <translation>Problem Code</translation>
    </message>
    <message>
        <source>問題ファイルを保存できませんでした</source>
        <translation>The problem file could not be saved.</translation>
    </message>
    <message>
        <source>問題コードは「SHELFY1-」で始まります。</source>
        <translation>A problem code begins with &quot;SHELFY1-&quot;.</translation>
    </message>
    <message>
        <source>このShelfyでは読めない版の問題コードです。</source>
        <translation>This problem code is of a version this Shelfy cannot read.</translation>
    </message>
    <message>
        <source>問題コードに使えない文字が含まれています。</source>
        <translation>The problem code contains a character codes never use.</translation>
    </message>
    <message>
        <source>問題コードの長さが違います。</source>
        <translation>The problem code is not of the right length.</translation>
    </message>
    <message>
        <source>問題コードに打ち間違いがあります。</source>
        <translation>The problem code has a typing mistake in it.</translation>
    </message>
    <message>
        <source>問題コードが本の配置を表していません。</source>
        <translation>The problem code does not describe an arrangement of books.</translation>
    </message>
    <message>
        <source>高さ7以上に積まれた本がある配置は問題にできません。</source>
        <translation>An arrangement with a stack of 7 or more books cannot be a problem.</translation>
    </message>
    <message>
        <source>この問題を問題ファイルとして保存しますか？</source>
        <translation>Save this problem as a problem file?</translation>
    </message>
    <message>
        <source>問題コードを読み込めませんでした。
%1</source>
        <translation>The problem code could not be read.
%1</translation>
    </message>
    <message>
        <source>問題コードから開始</source>
        <translation>Start from Problem Code</translation>
    </message>
    <message>
        <source>問題コードを入力してください（例：SHELFY1-…）</source>
        <translation>Enter a problem code (e.g. SHELFY1-…):</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>問題コードから開始(&amp;P)...</source>
        <translation>Start from &amp;Problem Code...</translation>
    </message>
    <message>
        <source>問題コードをコピー(&amp;C)</source>
        <translation>&amp;Copy Problem Code</translation>
    </message>
    <message>
        <source>高さ7以上に積まれた本があるため、問題コードにできません</source>
        <translation>A stack of 7 or more books cannot be put in a problem code</translation>
    </message>
    <message>
        <source>問題コードをコピーしました：%1</source>
        <translation>Problem code copied: %1</translation>
    </message>
    <message>
        <source>表示サイズ 1倍(&amp;1)</source>
        <translation>Board Size &amp;1x</translation>
    </message>
    <message>
        <source>盤面を元の大きさで表示します</source>
        <translation>Shows the board at its own size</translation>
    </message>
    <message>
        <source>表示サイズ 2倍(&amp;2)</source>
        <translation>Board Size &amp;2x</translation>
    </message>
    <message>
        <source>盤面を2倍の大きさで表示します</source>
        <translation>Shows the board twice as large</translation>
    </message>
    <message>
        <source>表示サイズ 3倍(&amp;3)</source>
        <translation>Board Size &amp;3x</translation>
    </message>
    <message>
        <source>盤面を3倍の大きさで表示します</source>
        <translation>Shows the board three times as large</translation>
    </message>
    <message>
        <source>表示サイズ 4倍(&amp;4)</source>
        <translation>Board Size &amp;4x</translation>
    </message>
    <message>
        <source>盤面を4倍の大きさで表示します</source>
        <translation>Shows the board four times as large</translation>
    </message>
    <message>
        <source>%1手でクリアできる手順が見つかりました。
ただし連鎖の崩れ方は遊ぶたびに変わるため、
実際のゲームでは同じ手順でクリアできるとは限りません。</source>
        <translation>A way to clear it in %1 moves was found.
The chains fall differently in every game, though,
so in play the same moves may not clear it.</translation>
    </message>
    <message>
        <source>最初に起きる連鎖だけでクリアになる崩れ方が見つかりました。
ただし連鎖の崩れ方は遊ぶたびに変わるため、
実際のゲームでは本を動かす必要があることがあります。</source>
        <translation>The chains standing at the start can fall so that they alone clear it.
The chains fall differently in every game, though,
so in play books may have to be moved.</translation>
    </message>
</context>
</TS>
