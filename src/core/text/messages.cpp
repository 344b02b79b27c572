#include "core/text/messages.h"

#include <map>
#include <string>

namespace byzel {
namespace {

std::string paneSizingText(int spaces) {
    return std::string(static_cast<size_t>(spaces), ' ') + "0";
}

const std::map<int, std::string>& stringTable() {
    static const std::map<int, std::string> table = {
        // Messages.
        {30001, "メモリの確保に失敗しました"},
        {30002, "マーカファイルに保存しますか"},
        {30003, "ファイルのオープン失敗しました"},
        {30004, "サイズが大きすぎます"},
        {30005, "同名のファイルが存在しますが上書きしますか"},
        {30006, "ファイルへの書込みに失敗しました"},
        {30007, "ダンプ対象ファイルが前回と同じ場所にありません\nファイルを選択して指定しますか"},
        {30008, "プリンタの初期化に失敗しました"},
        {30009, "変更を保存しますか"},
        {30010, "ファイルオブジェクトの作成に失敗しました"},
        {30011, "ドラッグ＆ドロップするファイルは１個にしてください"},
        {30012, "これ以上 マーカをセットできません"},
        {30013, "フォント名が選択されていません"},
        {30014,
         "「新規マーカファイル作成」ですか\n「ダンプファイルのみの変更」の時は「いいえ」\n中止"
         "する時は「キャンセル」"},
        {30015, "マーカがファイルの先頭を超えるので、移動できません"},
        {30016, "マーカが前のマーカに重なるので、移動できません"},
        {30017, "マーカがファイルの末尾を超えるので、移動できません"},
        {30018, "マーカが後のマーカに重なるので、移動できません"},
        {30019, "マーカをクリアしてもよろしいですか"},
        {30020, "全てのマーカをクリアしてもよろしいですか"},
        {30021, "選択した色を右クリックしたマーカと同色の全マーカに適用してもよろしいですか"},
        {30022, "重なったマーカはセットできません"},
        {30023, "上書きされますが、よろしいですか"},
        {30024, "文字列は見つかりませんでした"},
        {30025, "みなしてもよろしいですか"},
        {30026, "検索(置換)文字列を入力してください"},
        {30027, "16進数を入力してください"},
        {30029, "マーカファイルへの保存正常終了"},
        {30030, "正常に保存しました\n保存場所を表示しますか"},
        {30031, " [№] 部分(左端6バイト)が異なります"},
        {30032, "このオフセットではファイルの終端を超えます"},
        {30033, "ファイルが見つかりません\nこの履歴を削除しますか"},
        {30034, "フォルダは受け付けません"},
        {30035, "書込みを実行してもよろしいですか"},
        {30036, "すべて置換してもよろしいですか"},
        {30037, "作業用ファイルの作成に失敗しました"},
        {30038, "作業用ファイルへのコピーに失敗しました"},
        {30039, "検索文字列がありません"},
        {30040, "置換終了"},
        {30041, "検索結果と検索文字列が異なっているため処理できません"},
        {30042,
         "バイトオフセット(アドレスAからBバイト目にデータCがある等)\nが設定されている場合は、ズ"
         "レが生じることがあります。\n置換を実行してよろしいですか"},
        {30043, "現在の検索結果を置換してもよろしいですか"},
        {30044, "ファイルの読込みに失敗しました"},
        {30045, "検索文字列に該当するものがありません"},
        {30046, "文字列の長さが既定の長さを超えています"},
        {30047, "現在セットされているマーカは上書きされますがよろしいですか"},
        {30048, "エクスプローラの起動に失敗しました"},
        {30049, "パスが長すぎます"},
        {30050, "--------------------------\nCRC値は、以上のとおりです"},
        {30065, "文字数が制限を超えているため、これ以上の文字はセットできません\nmax コンボボックス"
                "で文字数を増やしてください"},
        {30072, "OLEライブラリの初期化に失敗しました"},
        {30164, "実行ファイルと同じ場所にＰＤＦファイルがありません"},
        {30165, "Manual"},
        // Told at the start after a signal ended a work with unsaved markers.
        {30100, "前回の終了時に保存されていなかったマーカを、このファイルに保存しました"},
        // The dump file changed while its working copy was made.
        {30111, "読込み中にファイルが変更されたため、読み直します"},
        // The dump file, read without a working copy, changed under the program.
        {30220, "ファイルが他のプログラムによって変更されたため、読み直します"},
        // Another program (or window) rewrites the dump file right now.
        {30112, "他のプログラムがこのファイルを書き換えているため、処理できません\n"
                "書き換えが終わってから、やり直してください"},
        // No rewrite without its backup.
        {30113, "バックアップを作成できないため、ファイルは変更していません"},
        // Told at the start when a rewrite in place never ended.
        {30114,
         "このファイルの書き換えは、前回終わる前に中断されました\n"
         "ファイルの内容が欠けている可能性があります。書き換える前の内容はバックアップにあります"},
        // Files a killed program was writing lie beside the dump file.
        {30115, "中断された書き換えの一時ファイルが残っています。削除しますか"},
        // A file the user saves may not replace the open dump file or the work's
        // marker file.
        {30120, "開いているダンプファイルには保存できません\n別のファイルを指定してください"},
        {30121, "作業中のマーカファイルには保存できません\n別のファイルを指定してください"},
        // Asked before a remark is stored with characters that Shift-JIS cannot
        // hold, which the lead names.
        {30130, "はShift-JISで表せないため、｢?｣に置き換わります\n"
                "置き換えて保存してよろしいですか"},
        // The search or replacement text loses the characters the lead names.
        {30131, "はShift-JISで表せないため、検索(置換)文字列に入りません"},
        // Asked before a remark is stored without the tail the lead names.
        {30132, "は説明の長さの上限(239バイト)を超えるため、切り捨てられます\n"
                "切り捨てて保存してよろしいですか"},
        // Hexadecimal bytes pasted into a row of boxes that could not take them all.
        {30133, "はボックスに入りきらないため、貼り付けていません"},
        // A number typed into the move dialog lies outside its field's range; the
        // second is followed by that range.
        {30140, "移動量は 1 から 1,000 までの数を指定してください"},
        {30141, "最後のマーカ№は次の範囲の数を指定してください"},
        // A file rewritten straight from itself changed while it was read.
        {30170, "読込み中にファイルが変更されたため、ファイルは変更していません"},
        // A value typed into the data inspector, whose row the lead names, is no number
        // of the row's kind, or lies outside the range of its type.
        {30150, "は、この型の数値として読めないため、書き込めません"},
        {30151, "は、この型の範囲を超えているため、書き込めません"},
        // The dump file no longer holds every byte of a value to be written there.
        {30152, "ファイルが短くなっているため、書き込めません"},
        // A rewrite refused on a dump file the user may not write, whose path leads it.
        {30300, "このファイルは読み取り専用のため、書き換えられません\nファイルは変更していません"},
        // Asked before the data inspector writes a value; the address, the row's type
        // and the bytes before and after lead it.
        {30301, "この値を書き込んでもよろしいですか"},
        // Undo or redo of a byte write finds other bytes than it wrote, or the file of
        // another length (a count leads msg::ByteStepsForgotten).
        {30302, "は、書き込んだときから変わっているため、書き換えられません\n"
                "ファイルは変更せず、この書込みを元に戻す履歴から外しました"},
        {30303, " 件のバイトの書込みは、その後ファイルのサイズか場所が変わったため、"
                "元に戻せなくなりました"},
        // The last rewrite of the dump file taken back from its backup, whose path
        // leads both.
        {30180, "書き換える前の内容に戻しますか\n現在の内容は、このバックアップに残ります"},
        {30181, "書き換える前の内容を残したバックアップがありません"},
        {30182, "このファイルは、バックアップと入れ替えることができません\n"
                "ファイルは変更していません"},
        // The overview strip beside the list, and the walk through the bytes that no
        // marker covers (the prompts of Command::Overview, NextGap and PreviousGap), and the
        // document information's
        // line on how much the markers cover.
        {30190, "ファイル全体のエントロピー・バイトの種類・マーカの位置を\r"
                "ダンプリストの横に表示します\n全体像"},
        {30191, "基準点を、次のマーカのない部分の先頭に移動します (F8)\n次の隙間"},
        {30192, "基準点を、前のマーカのない部分の先頭に移動します (Shift+F8)\n前の隙間"},
        {30193, "マーカが覆う割合"},
        // Markers laid from a Kaitai Struct description (the prompt of Command::LayDescription).
        // The file's path leads msg::KsyTooLarge, the reason why the description cannot be laid
        // msg::KsyRefused,
        // and a count msg::KsyMarkersLaid to msg::KsyFieldsOverCapacity.
        {30270, "Kaitai Struct の構造定義 (.ksy) を読み込み、\r"
                "その項目ごとにマーカを配置します\n構造定義から マーカを配置"},
        {30271, "構造定義ファイルが大きすぎるため、読み込めません"},
        {30272, "構造定義からマーカを配置できません"},
        {30273, " 個のマーカを配置しました"},
        {30274, " 項目は、既にあるマーカと重なるため配置していません"},
        {30275, " 項目は、マーカの上限 (5,000 個) を超えるため配置していません"},
        {30276, "構造定義のうち、読み取れずに飛ばしたものと、配置を止めたところ:"},
        // Asked where the file's bytes differ from what the description demands; the
        // place and the difference lead it.
        {30340, "ここから先も、構造定義のとおりに配置しますか\n"
                "(ファイルがこの構造定義の形式でなければ、意味のないマーカになります)"},
        // Markers found again in a changed dump file by the fingerprint kept on saving.
        {30250, "ダンプファイルがマーカを保存したときと異なります。\nマーカを再検出しますか"},
        {30251, "保存時の指紋をもとに、変更されたダンプファイルの中でマーカを探し直します\n"
                "マーカを再検出"},
        // A count leads it: accepted markers whose new place other markers' bytes hold.
        {30252, " 個のマーカは、移動先が他のマーカと重なるため元の位置のままです"},
        // What of a marker file's extension block (after the records) could not be
        // read; the file's path leads each. The records are always read.
        {30360, "マーカファイルの拡張ブロックが途中で切れています。\n"
                "0x80000000 以降にかかるマーカと再検出用の指紋は、記録されていても読めません。"
                "それより前のマーカはすべて読み込みました。\n"
                "このファイルに上書き保存すると、読めなかった部分は失われます。"
                "元の内容を残すには、別の名前で保存してください"},
        {30361, "マーカファイルの拡張ブロックのチェックサムが一致しません。\n"
                "0x80000000 以降にかかるマーカと再検出用の指紋は、記録されていても読めません。"
                "それより前のマーカはすべて読み込みました。\n"
                "このファイルに上書き保存すると、読めなかった部分は失われます。"
                "元の内容を残すには、別の名前で保存してください"},
        {30362, "マーカファイルの拡張ブロックの形式が壊れています。\n"
                "0x80000000 以降にかかるマーカと再検出用の指紋は、記録されていても読めません。"
                "それより前のマーカはすべて読み込みました。\n"
                "このファイルに上書き保存すると、読めなかった部分は失われます。"
                "元の内容を残すには、別の名前で保存してください"},
        {30363, "マーカファイルの拡張ブロックは、このプログラムより新しい版で書かれているため、"
                "読み飛ばしました。\n"
                "0x80000000 以降にかかるマーカなど、拡張ブロックの内容は表示されません。"
                "それより前のマーカはすべて読み込みました。\n"
                "このファイルに上書き保存すると、拡張ブロックの内容は失われます。"
                "元の内容を残すには、別の名前で保存してください"},
        {30364, "0x80000000 以降にかかるマーカの記録が壊れているため、それらのマーカと"
                "再検出用の指紋は読めません。それより前のマーカはすべて読み込みました。\n"
                "このファイルに上書き保存すると、読めなかった部分は失われます。"
                "元の内容を残すには、別の名前で保存してください"},
        {30365, "再検出用の指紋が壊れているため、読めません。マーカはすべて読み込みました。\n"
                "ダンプファイルが変わっていても、このファイルからはマーカを再検出できません"},
        // Asked before a save replaces such a file.
        {30366, "このマーカファイルには、開いたときに読めなかった拡張ブロックの内容があります。\n"
                "上書きすると、その内容は失われます。上書きしますか"},
        // A count leads it: told in the status bar after a save that put markers into the
        // extension block.
        {30367, " 個のマーカは、古い版のバイゼルでは表示されません"},
        // Its tip.
        {30368, "0x80000000 以降にかかるマーカは、マーカファイルの拡張ブロックに保存しました。\n"
                "古い版のバイゼル (Windows 版など) は、拡張ブロックを読みません"},
        // The walk through the bytes no marker covers has reached its last gap.
        {30380, "これより後に、マーカのない部分はありません"},
        {30381, "これより前に、マーカのない部分はありません"},
        // Files from markers that a shrinking replace left past the file's end; a
        // count leads msg::MarkersCutShortAtEnd, which itself leads msg::AskShowSavedFolder.
        {30382, "マーカがファイルの終端より後にあるため、書き出すバイトがありません\n"
                "ファイルは作成していません"},
        {30383, " 個のマーカはファイルの終端を越えているため、終端までのバイトを書き出しました"},
        // A marker past the end of its file, named by the lead.
        {30384, "は、ファイルの終端より後にあります"},
        {30385, "は、ファイルの終端を越えています"},

        // Version history, oldest first.
        {30200, "Ver. 1.00 2010.06.26 新規作成"},
        {30201, "Ver. 1.01 2010.10.07 リボンスタイルに変更。x64bit版追加"},
        {30202, "Ver. 1.02 2010.10.10 ポップアップ時間設定を追加"},
        {30203, "Ver. 1.03 2010.12.17 エディタ機能を追加"},
        {30204, "Ver. 1.04 2011.06.22 バイナリ置換を追加"},
        {30205, "Ver. 1.05 2012.05.05 マーカ引用を追加"},
        {30206, "Ver. 1.06 2012.06.22 マーカ色を8色固定から全色可能に変更"},
        {30207, "Ver. 1.07 2013.02.10 CRC表示とマーカ説明文一括編集を追加"},
        {30208, "Ver. 1.08 2014.08.21 検索機能を強化"},
        {30209, "Ver. 1.09 2022.11.12 Windows 11対応"},

        // Program name and document template.
        {57344, "Byzel"},
        {128, "バイゼル\n\nByzel\nByzel Files (*.mkg)\n.mkg\nByzel.Document\nByzel.Document"},

        // Command prompts: "description\ntitle".
        {57600, "新しくマーカファイルを作成します\n新規作成"},
        {57601, "既存のマーカファイルを開きます\n開く"},
        {57603, "現在作業中のマーカファイルを\r上書きして保存します\n上書き保存"},
        {57604, "現在作業中のマーカファイルを\r上書きして保存します\n上書き保存"},
        {33775, "現在表示しているドキュメントの印刷をします\n印刷"},
        {33838, "「使用フォント」の指定など\r環境設定をします\n環境設定"},
        {57664, "バージョン情報、著作権を表示します。\nバージョン情報"},
        {57665, "バイゼルを終了します\n終了"},
        {57616, "指定のファイルを開く"},
        {57617, "指定のファイルを開く"},
        {57618, "指定のファイルを開く"},
        {57619, "指定のファイルを開く"},
        {57620, "指定のファイルを開く"},
        {57621, "指定のファイルを開く"},
        {57622, "指定のファイルを開く"},
        {57623, "指定のファイルを開く"},
        {57624, "指定のファイルを開く"},
        {57625, "指定のファイルを開く"},
        {336, "メニューの表示と非表示を切替えます\nメニュー表示/非表示(Ctrl+F1)"},
        {32771, "取扱説明書を表示します\nヘルプ"},
        {33823, "ダンプとマーカ説明の連動/非連動を切り替えます\n連動"},
        {33826, "ダンプとマーカ説明間の線の表示/非表示を切り替えます\n線表示"},
        {33777,
         "基準点が最上段に表示されるようにダンプリストをスクロールします\n基準点を最上段に表示"},
        {33820,
         "ダンプリストの先頭が最上段に表示されるようにダンプリストをスクロールします\nリスト先頭"},
        {33821,
         "ダンプリストの末尾が最上段に表示されるようにダンプリストをスクロールします\nリスト末尾"},
        {33840, "現在表示している文書の情報を表示します\n文書情報"},
        {33776, "検索コンソールを表示して、文字列検索・置換やオフセット検索をします\n検索置換"},
        {33779,
         "検索結果が最上段に表示されるようにダンプリストをスクロールします\n検索結果を最上段に"
         "表示"},
        {33778, "ダンプリストに表示されている検索結果をクリアします\n検索結果をクリア"},
        {32782, "基準点のあるダンプリストの内容(16バイト)を編集します\nBinary編集"},
        {33782, "マーカペンの色を黄色にします\n黄色ペン"},
        {33783, "マーカペンの色を青色にします\n青色ペン"},
        {33784, "マーカペンの色を赤色にします\n赤色ペン"},
        {33785, "マーカペンの色を緑色にします\n緑色ペン"},
        {33786, "マーカペンの色を濃灰色にします\n濃灰色ペン"},
        {33787, "マーカペンの色を水色にします\n水色ペン"},
        {33788, "マーカペンの色を紫色にします\n紫色ペン"},
        {33789, "マーカペンの色を薄灰色にします\n薄灰色ペン"},
        {33803, "マーカモードを解除して、通常モードにします\n通常モード"},
        {33790, "マーカモードを修正モードにします\n修正モード"},
        {332,
         "マーカモードを値確認モードにします。なぞった箇所の値を右側に表示します\n値確認モード"},
        {32784, "Big Endian"},
        {32785, "Little Endian"},
        {32775, "最上段に表示するマーカ№を指定します\nマーカ№"},
        {33804,
         "マーカ№で指定されたマーカが最上段に表示されるようにダンプリストをスクロールします\n最"
         "上段に表示"},
        {33798, "現在表示されているすべてのマーカをクリアします\n全マーカクリア"},
        {33831, "一覧リストにマーカを表示してマーカを管理します\nマーカ管理"},
        {331, "テキストエディタでマーカを一括して編集します\n一括編集"},

        // Status bar panes: the texts that size them.
        {325, paneSizingText(97)},
        {102, paneSizingText(16)},
        {101, paneSizingText(13)},
        {324, paneSizingText(34)},
        {105, paneSizingText(13)},
    };
    return table;
}

} // namespace

std::string_view stringText(int id) {
    const auto& table = stringTable();
    auto it = table.find(id);
    return it == table.end() ? std::string_view{} : std::string_view{it->second};
}

bool hasString(int id) {
    return stringTable().contains(id);
}

std::vector<int> stringIds() {
    std::vector<int> ids;
    for (const auto& [id, text] : stringTable())
        ids.push_back(id);
    return ids;
}

CommandPrompt splitPrompt(std::string_view prompt) {
    auto cut = prompt.find('\n');
    if (cut == std::string_view::npos)
        return {{}, prompt};
    return {prompt.substr(0, cut), prompt.substr(cut + 1)};
}

} // namespace byzel
