// The inspector: its tree, fields, bytes, findings and map kept in step, cancelling a
// walk, exports, and a picture of each pane.
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QSplitter>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <set>

#include "app/inspector/chunk_tree_model.h"
#include "app/inspector/field_codec.h"
#include "app/inspector/fields_pane.h"
#include "app/inspector/findings_model.h"
#include "app/inspector/hex_view.h"
#include "app/inspector/inspector_window.h"
#include "app/inspector/inspectors.h"
#include "app/inspector/map_strip.h"
#include "own_settings.h"
#include "structure/text.h"
#include "support/riff_builder.h"
#include "support/temp_dir.h"

namespace marlith::test {

namespace {

using inspector::ByteRange;
using inspector::FieldPath;
using inspector::InspectorWindow;

// Going through the UTF-16 form of the path keeps characters beyond ASCII intact in the QString.
QString Native(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

// Text padded with zero bytes up to a fixed width, e.g. Fixed("REF", 32) is 3 text bytes followed
// by 29 zeros.
Bytes Fixed(std::string_view text, std::size_t size) {
    Bytes bytes = Text(text);
    bytes.resize(size, 0);
    return bytes;
}

// A 16-byte fmt body: format tag 1, 2 channels, 44,100 Hz, 176,400 bytes a second (44,100 x 4), 4
// bytes a frame and 16 bits a sample.
Bytes PcmFormat() { return Le16(1) + Le16(2) + Le32(44100) + Le32(44100 * 4) + Le16(4) + Le16(16); }

// The fields before the coding history add up to 256 + 32 + 32 + 10 + 8 + 8 + 2 + 254 = 602 bytes,
// the figure the tests use for CodingHistory's start and bext's size.
Bytes Broadcast(std::string_view codingHistory) {
    return Fixed("Take 3", 256) + Fixed("Marlith", 32) + Fixed("REF", 32) + Text("2026-12-13") + Text("13:15:00") +
           Le64(0) + Le16(1) + Zeros(64 + 10 + 180) + Text(codingHistory);
}

// A count followed by 24 bytes a point: ID i + 1, position i * stride, "data", two zeros and the
// sample offset i * stride; point 1 thus starts 4 + 24 bytes into the body.
Bytes CuePoints(int count, int stride) {
    Bytes cue = Le32(count);
    for (int i = 0; i < count; ++i) cue = cue + Le32(i + 1) + Le32(i * stride) + Text("data") + Le32(0) + Le32(0) + Le32(i * stride);
    return cue;
}

// A WAVE form of `count` chunks "tiny" of 4 bytes each, written straight out: the
// builder's lists copy what they have so far for each chunk.
Bytes TinyChunks(std::size_t count) {
    // The form's size is its 4-byte type plus 12 bytes a chunk (an 8-byte header and a 4-byte
    // body); for 10,000 chunks that is 120,004.
    Bytes file = Text("RIFF") + Le32(static_cast<std::int64_t>(4 + count * 12)) + Text("WAVE");
    // One reservation up front keeps a million appends from growing the buffer over and over.
    file.reserve(file.size() + count * 12);
    const Bytes tiny = Chunk("tiny", Text("abcd"));
    for (std::size_t i = 0; i < count; ++i) file.insert(file.end(), tiny.begin(), tiny.end());
    return file;
}

// A file with a bit of everything: fields of each kind, a list, a warning at cue.
const std::string LongHistory = "A=PCM,F=44100,W=16,M=stereo,T=first pass\r\nA=PCM,F=44100,W=16,M=stereo,T=second pass\r\n";
const std::string Xml = "<?xml version=\"1.0\"?><BWFXML><PROJECT>Inspector</PROJECT><NOTE>n</NOTE></BWFXML>";

// fmt sits at offset 12 and bext at 36; data's 400 bytes at 4 bytes a frame give the 100 frames
// that the cue point at frame 500 lies beyond.
Bytes RichWave() {
    return Riff("WAVE", {Chunk("fmt ", PcmFormat()), Chunk("bext", Broadcast(LongHistory)), Chunk("iXML", Text(Xml)),
                         Chunk("cue ", CuePoints(2, 500)), List("INFO", {Chunk("INAM", Text("Inspector test")),
                                                                        Chunk("ISFT", Text("Marlith"))}),
                         Chunk("data", Zeros(400))});
}

// Findings at three different chunks: the form (no data chunk), odd's pad byte (not
// zero), and the bytes after the form.
Bytes DamagedWave() {
    // odd declares 3 bytes and carries the pad byte 7; the form holds no data chunk; the data
    // chunk written after the form declares 1,000 bytes but has only 10, all of which lie outside
    // the form.
    return Riff("WAVE", {Chunk("fmt ", PcmFormat()), RawChunk("odd ", 3, Text("abc") + Bytes{7}),
                         List("INFO", {Chunk("INAM", Text("x"))})}) +
           RawChunk("data", 1000, Zeros(10));
}

// The offset of RichWave's bext: after the form's header and fmt.
constexpr std::uint64_t BextAt = 12 + 8 + 16;

// An inspector over files in a directory of their own, with its settings kept apart
// from the user's, and none left by an earlier test: each window starts as a first one.
struct Inspecting {
    TempDir files;
    // Members are destroyed in reverse order, so the inspectors go before the directory holding
    // their files.
    inspector::Inspectors inspectors;

    Inspecting() {
        QStandardPaths::setTestModeEnabled(true);
        // Removing the "Inspector" group drops sizes and splitter positions an earlier test may
        // have saved.
        QSettings("Marlith", "Marlith").remove("Inspector");
    }

    InspectorWindow& Open(const std::string& name, const Bytes& bytes) {
        InspectorWindow* window = inspectors.Open(Native(files.Write(name, bytes)));
        // QTRY_VERIFY returns from a void function on failure, hence the lambda; Open itself
        // returns while the file is still being read.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!window->Loading(), 20000); }();
        // A fixed size gives the layout-dependent checks the same geometry every time.
        window->resize(1200, 800);
        return *window;
    }
};

// The first chunk in index order whose ID text matches; index 0 is the form, and NoChunk comes
// back when no ID matches.
std::uint32_t ChunkNamed(const InspectorWindow& window, std::string_view id) {
    const inspector::ChunkIndex& index = *window.Index();
    for (std::uint32_t i = 0; i < index.chunks.size(); ++i) {
        if (structure::ChunkIdText(index.chunks[i].id) == id) return i;
    }
    return inspector::NoChunk;
}

// The display text of the cell in `column` on the same row as `index`.
QString Cell(const QAbstractItemModel& model, const QModelIndex& index, int column) {
    return model.data(index.siblingAtColumn(column)).toString();
}

QStringList ChildIds(const QAbstractItemModel& model, const QModelIndex& parent) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(parent); ++row) ids << Cell(model, model.index(row, 0, parent), 0);
    return ids;
}

// Only top-level fields are searched; a missing one yields a marker text so a failed comparison
// names it.
QString FieldValue(InspectorWindow& window, const QString& name) {
    QTreeWidget* tree = window.Fields()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i)->text(1);
    }
    return "(no field " + name + ")";
}

// Clicks the hex view on the byte at `offset`, which must be in sight.
void ClickByte(InspectorWindow& window, std::uint64_t offset) {
    inspector::HexView& hex = *window.Hex();
    // Every second pixel of the viewport is tried until OffsetAt reports the wanted byte, which is
    // then clicked at that point.
    for (int y = 1; y < hex.viewport()->height(); y += 2) {
        for (int x = 1; x < hex.viewport()->width(); x += 2) {
            if (hex.OffsetAt({x, y}) == offset) {
                QTest::mouseClick(hex.viewport(), Qt::LeftButton, {}, {x, y});
                return;
            }
        }
    }
    // Reached only when no tried pixel lies over the byte; QFAIL ends the test here.
    QFAIL(qPrintable(QString("byte %1 is not in sight").arg(offset)));
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

// Runs the report program with the given arguments and returns everything it wrote to standard
// output, for comparing exports with.
QByteArray CommandLine(const QStringList& arguments) {
    QProcess process;
    process.start(MARLITH_REPORT, arguments);
    process.waitForFinished();
    return process.readAllStandardOutput();
}

} // namespace

class InspectorTest : public QObject {
    Q_OBJECT
    OwnSettings settings_;

private slots:
    void TreeShowsEveryChunkWithItsPlaceSizeAndFindings() {
        Inspecting inspecting;
        // The cue point at frame 500 lies past the 100 frames of data: a warning at cue.
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        QAbstractItemModel& model = *window.Tree()->model();
        QModelIndex form = model.index(0, 0);
        // The model's only top-level row is the form itself.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(Cell(model, form, inspector::ChunkTreeModel::IdColumn), QString("RIFF"));
        QCOMPARE(Cell(model, form, inspector::ChunkTreeModel::TypeColumn), QString("WAVE"));
        QCOMPARE(ChildIds(model, form), QStringList({"fmt ", "bext", "iXML", "cue ", "LIST", "data"}));
        QModelIndex bext = model.index(1, 0, form);
        QCOMPARE(Cell(model, bext, inspector::ChunkTreeModel::OffsetColumn), QString("0x24"));
        QCOMPARE(Cell(model, bext, inspector::ChunkTreeModel::DecimalColumn), QString("36"));
        QCOMPARE(Cell(model, bext, inspector::ChunkTreeModel::SizeColumn),
                 QString::number(602 + LongHistory.size()));
        QModelIndex info = model.index(4, 0, form);
        // The LIST row is expanded before its children are read from the model.
        window.Tree()->expand(info);
        QCOMPARE(ChildIds(model, info), QStringList({"INAM", "ISFT"}));
        QCOMPARE(model.parent(model.index(1, 0, info)), info);
        // The cue row, the fourth child, carries the warning about the point past the data.
        QCOMPARE(Cell(model, model.index(3, 0, form), inspector::ChunkTreeModel::FindingsColumn), QString("warning"));
        QCOMPARE(Cell(model, bext, inspector::ChunkTreeModel::FindingsColumn), QString());
        QVERIFY2(window.Status()->text().contains("no errors, 1 warning, no notes"), qPrintable(window.Status()->text()));
        // 100 frames at 44,100 Hz last about 0.00227 s, shown as 0.002 s; the file size is grouped
        // as the summary groups it.
        QCOMPARE(window.Summary()->text(), QString("RIFF 'WAVE', PCM, 2 channels, 44,100 Hz, 16 bits, 0.002 s, %1 bytes")
                                               .arg(QString::fromStdString(structure::GroupedNumber(RichWave().size()))));
    }

    // A sampler program's kgrp holds its chunks after its header, with no type.
    void KgrpIsAContainerWithoutAType() {
        Inspecting inspecting;
        // kgrp's body starts straight with a chunk, with no 4-byte type ahead of it.
        Bytes program = Riff("APRG", {Chunk("prg ", Zeros(8)), Chunk("kgrp", Chunk("kloc", Zeros(16)))});
        InspectorWindow& window = inspecting.Open("program.akp", program);
        QAbstractItemModel& model = *window.Tree()->model();
        QModelIndex form = model.index(0, 0);
        QModelIndex group = model.index(1, 0, form);
        window.Tree()->expand(group);
        QCOMPARE(Cell(model, group, inspector::ChunkTreeModel::TypeColumn), QString());
        QCOMPARE(ChildIds(model, group), QStringList({"kloc"}));
        QCOMPARE(window.Index()->PathOf(ChunkNamed(window, "kloc")), std::string("RIFF 'APRG'/kgrp/kloc"));
        // With no type, kgrp's header is only the ID and size, 8 bytes, where a LIST's is 12.
        QCOMPARE(window.Index()->chunks[ChunkNamed(window, "kgrp")].HeaderSize(), std::uint64_t{8});
    }

    void FileWithoutStructureSaysWhy_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("finding");
        // A file that exists but is not RIFF gives no chunks and one error; a missing one gives a
        // read failure and no findings.
        QTest::newRow("not RIFF") << true << "0 chunks; 1 error, no warnings, no notes" << "not-riff";
        QTest::newRow("missing") << false << "Cannot read the file: No such file or directory" << "";
    }

    void FileWithoutStructureSaysWhy() {
        QFETCH(bool, exists);
        QFETCH(QString, status);
        QFETCH(QString, finding);
        Inspecting inspecting;
        std::filesystem::path path = inspecting.files.path() / "plain.txt";
        // The file is written only in the first row, so the second opens a path that does not
        // exist.
        if (exists) inspecting.files.Write("plain.txt", Text("just some text"));
        InspectorWindow* window = inspecting.inspectors.Open(Native(path));
        QTRY_VERIFY_WITH_TIMEOUT(!window->Loading(), 20000);
        QCOMPARE(window->Status()->text(), status);
        // When there is no reading the tree may have no model at all, so a null model counts as
        // zero rows.
        QCOMPARE(window->Tree()->model() ? window->Tree()->model()->rowCount() : 0, 0);
        QAbstractItemModel* findings = window->FindingsView()->model();
        // Likewise a missing findings model compares as an empty code.
        QCOMPARE(findings ? findings->data(findings->index(0, inspector::FindingsModel::CodeColumn)).toString() : QString(),
                 finding);
    }

    void ManyChildrenAreAllInTheTree() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("many.wav", TinyChunks(10000));
        auto& model = static_cast<inspector::ChunkTreeModel&>(*window.Tree()->model());
        QModelIndex form = model.index(0, 0);
        QCOMPARE(model.rowCount(form), 10000);
        // Chunk 10,000 is the last tiny one, since chunk 0 is the form; it sits at row 9,999 under
        // the form, at offset 12 + 9,999 x 12 = 120,000.
        QModelIndex last = model.IndexOf(10000);
        QCOMPARE(last.row(), 9999);
        QCOMPARE(last.parent(), form);
        QCOMPARE(Cell(model, last, inspector::ChunkTreeModel::DecimalColumn),
                 QString::fromStdString(structure::GroupedNumber(12 + 9999 * 12)));
    }

    void EndAndTheScrollBarReachTheLastChild_data() {
        // A key of 0 stands for dragging the scroll bar instead of pressing a key.
        QTest::addColumn<int>("key"); // 0: the scroll bar dragged to its end
        QTest::addColumn<int>("modifiers");
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier);
        QTest::newRow("scroll bar") << 0 << int(Qt::NoModifier);
    }

    void EndAndTheScrollBarReachTheLastChild() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Inspecting inspecting;
        // More children than a view would be handed at a time.
        InspectorWindow& window = inspecting.Open("many.wav", TinyChunks(10000));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeView& tree = *window.Tree();
        // Selecting the first child and focusing the tree gives the key press a current row to
        // move from.
        window.SelectChunk(1);
        tree.setFocus();
        if (key) {
            QTest::keyClick(&tree, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
            // End and Ctrl+End both go to the last chunk, number 10,000.
            QCOMPARE(window.SelectedChunk(), std::optional(10000u));
        } else {
            QScrollBar& bar = *tree.verticalScrollBar();
            QTest::mousePress(&bar, Qt::LeftButton, {}, {bar.width() / 2, bar.height() / 2});
            // The slider is moved while the mouse is held on the bar, as a drag does;
            // processEvents then lets the view lay out the rows now in sight.
            bar.setSliderPosition(bar.maximum());
            QTest::mouseRelease(&bar, Qt::LeftButton, {}, {bar.width() / 2, bar.height() / 2});
            QApplication::processEvents();
            // The lowest row in sight; below it may be less than a row of room.
            QModelIndex bottom;
            // Scans up from the bottom pixel row for the first row under x = 1, since the last
            // pixels may hold less than a whole row.
            for (int y = tree.viewport()->height() - 1; y >= 0 && !bottom.isValid(); --y) bottom = tree.indexAt({1, y});
            QCOMPARE(inspector::ChunkTreeModel::ChunkOf(bottom), 10000u);
        }
    }

    void TreeCellsAreNotCut_data() {
        QTest::addColumn<bool>("deep"); // or far down a long list
        QTest::newRow("chunks four lists deep") << true;
        QTest::newRow("offsets far down") << false;
    }

    void TreeCellsAreNotCut() {
        QFETCH(bool, deep);
        Inspecting inspecting;
        const Bytes region = List("rgn ", {Chunk("rgnh", Zeros(12)), Chunk("wlnk", Zeros(12))});
        // A region inside lrgn inside ins inside lins puts rgnh and wlnk four lists deep under the
        // form.
        const Bytes instrument = List("ins ", {Chunk("insh", Zeros(12)), List("lrgn", {region, region})});
        InspectorWindow& window =
            deep ? inspecting.Open("deep.dls", Riff("DLS ", {Chunk("colh", Le32(2)), List("lins", {instrument, instrument})}))
                 : inspecting.Open("many.wav", TinyChunks(20000));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeView& tree = *window.Tree();
        if (deep) {
            tree.expandAll();
        } else {
            window.SelectChunk(1);
            tree.setFocus();
            QTest::keyClick(&tree, Qt::Key_End);
        }
        QApplication::processEvents();
        QStyleOptionViewItem option;
        // The option starts from the tree; each cell's own font is set on it below, since FontRole
        // can differ from cell to cell.
        option.initFrom(&tree);
        int rows = 0;
        // Walks the rows from the top of the viewport downward, stopping at the first row that
        // starts below it.
        for (QModelIndex row = tree.indexAt({1, 1}); row.isValid(); row = tree.indexBelow(row), ++rows) {
            if (tree.visualRect(row).top() >= tree.viewport()->height()) break;
            // Every column before the findings column must be at least as wide as the delegate
            // asks for that cell's text.
            for (int column = 0; column < inspector::ChunkTreeModel::FindingsColumn; ++column) {
                QModelIndex cell = row.siblingAtColumn(column);
                option.font = cell.data(Qt::FontRole).value<QFont>();
                option.fontMetrics = QFontMetrics(option.font);
                const int needed = tree.itemDelegate()->sizeHint(option, cell).width();
                QVERIFY2(tree.visualRect(cell).width() >= needed,
                         qPrintable(QString("\"%1\" needs %2 pixels, has %3")
                                        .arg(cell.data().toString()).arg(needed).arg(tree.visualRect(cell).width())));
            }
        }
        // More than 10 rows must have been checked for the test to mean anything.
        QVERIFY(rows > 10);
    }

    void FieldsShowEveryValueWhole() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        window.SelectChunk(ChunkNamed(window, "bext"));
        QCOMPARE(FieldValue(window, "Description"), QString("Take 3"));
        QCOMPARE(FieldValue(window, "Originator"), QString("Marlith"));
        // The tree shows a text's first line; the text box all of it.
        QVERIFY(window.Fields()->SelectField({"CodingHistory", std::nullopt, {}}));
        // The text box shows CR LF as plain line breaks, trimmed and ending in one line break,
        // while ValueText keeps the stored bytes.
        QCOMPARE(window.Fields()->Text()->toPlainText(), QString::fromStdString(LongHistory).replace("\r\n", "\n").trimmed() + "\n");
        QCOMPARE(window.Fields()->ValueText(), QString::fromStdString(LongHistory));
        QCOMPARE(window.Fields()->PathText(), QString("RIFF 'WAVE'/bext: CodingHistory"));
        // CodingHistory starts at 36 + 8 + 602 = 646, which is 0x286; the hex digits are upper
        // case but the prefix stays "0x".
        QCOMPARE(window.Fields()->OffsetText(), QString("0x%1").arg(BextAt + 8 + 602, 0, 16).toUpper().replace("0X", "0x"));

        window.SelectChunk(ChunkNamed(window, "iXML"));
        QVERIFY(window.Fields()->SelectField({"xml", std::nullopt, {}}));
        // The XML is shown reformatted, one element per line, with two-space indentation.
        QVERIFY2(window.Fields()->Text()->toPlainText().contains("<BWFXML>\n  <PROJECT>Inspector</PROJECT>\n  <NOTE>"),
                 qPrintable(window.Fields()->Text()->toPlainText()));

        // Records go to a table, one row per record.
        window.SelectChunk(ChunkNamed(window, "cue "));
        QAbstractItemModel& table = *window.Fields()->Table()->model();
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.headerData(1, Qt::Horizontal).toString(), QString("dwPosition"));
        // Row 1 is the second cue point, whose position is 1 x 500.
        QCOMPARE(table.data(table.index(1, 1)).toString(), QString("500"));
    }

    void LargeFieldsAreDecodedAgainWhenShown() {
        Inspecting inspecting;
        // 2,000 cue points pack into far more than the index keeps of one chunk.
        InspectorWindow& window = inspecting.Open("cues.wav", Riff("WAVE", {Chunk("fmt ", PcmFormat()),
                                                                            Chunk("cue ", CuePoints(2000, 1)),
                                                                            Chunk("data", Zeros(8000))}));
        std::uint32_t cue = ChunkNamed(window, "cue ");
        // The index keeps no fields for this chunk, so selecting it must decode them again in the
        // background.
        QVERIFY(!window.Index()->KeptFields(cue));
        window.SelectChunk(cue);
        QTRY_VERIFY_WITH_TIMEOUT(!window.DecodingFields(), 20000);
        QAbstractItemModel& table = *window.Fields()->Table()->model();
        QCOMPARE(table.rowCount(), 2000);
        // With a stride of 1, point 1,999's position is 1,999.
        QCOMPARE(table.data(table.index(1999, 1)).toString(), QString("1999"));
        QCOMPARE(FieldValue(window, "dwCuePoints"), QString("2000"));
    }

    void KeptFieldsComeBackAsPacked() {
        using structure::Field;
        using structure::Value;
        structure::Fields fields = {
            {"flag", Value{true}},
            {"signed", Value{std::int64_t{-5}}},
            {"big", Value{std::uint64_t{0xFFFFFFFFFFFFFFFF}}},
            {"real", Value{0.1}},
            {"text", Value{std::string("caf\xC3\xA9\n")}},
            {"list", Value{Value::List{Value{std::uint64_t{1}}, Value{structure::Fields{{"m", Value{std::string()}}}}}}},
        };
        std::string packed;
        inspector::PackFields(fields, packed);
        structure::Fields back = inspector::UnpackFields(packed);
        QCOMPARE(back.size(), fields.size());
        std::string again;
        inspector::PackFields(back, again);
        // Packing what was unpacked must give the same bytes, so no value or type is lost in
        // either direction.
        QCOMPARE(again, packed);
        QCOMPARE(std::get<std::int64_t>(back[1].value.data), std::int64_t{-5});
        QCOMPARE(std::get<std::uint64_t>(back[2].value.data), std::uint64_t{0xFFFFFFFFFFFFFFFF});
        QCOMPARE(std::get<double>(back[3].value.data), 0.1);
        // The extreme unsigned value, the negative one, 0.1 and UTF-8 text with a line break each
        // come back unchanged.
        QCOMPARE(std::get<std::string>(back[4].value.data), std::string("caf\xC3\xA9\n"));
    }

    void FieldAndBytesSelectEachOther_data() {
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<QString>("field");
        // A row's `item` of -1 turns into an empty optional in the FieldPath below.
        QTest::addColumn<int>("item"); // -1: not a record of a list
        QTest::addColumn<QString>("member");
        QTest::addColumn<qulonglong>("start"); // in the chunk's body
        QTest::addColumn<qulonglong>("size");
        // Offsets count from the start of the chunk's body: nSamplesPerSec is 4 bytes at 4 and
        // wBitsPerSample 2 bytes at 14, the fmt layout PcmFormat writes.
        QTest::newRow("fmt nSamplesPerSec") << "fmt " << "nSamplesPerSec" << -1 << "" << 4ull << 4ull;
        QTest::newRow("fmt wBitsPerSample") << "fmt " << "wBitsPerSample" << -1 << "" << 14ull << 2ull;
        QTest::newRow("bext Originator") << "bext" << "Originator" << -1 << "" << 256ull << 32ull;
        QTest::newRow("bext CodingHistory, to the end")
            << "bext" << "CodingHistory" << -1 << "" << 602ull << static_cast<qulonglong>(LongHistory.size());
        // Cue point 1 comes after the 4-byte count and point 0's 24 bytes.
        QTest::newRow("cue point 1") << "cue " << "points" << 1 << "" << 4ull + 24 << 24ull;
        // "Inspector test" is 14 bytes long.
        QTest::newRow("INFO text") << "INAM" << "text" << -1 << "" << 0ull << 14ull;
    }

    void FieldAndBytesSelectEachOther() {
        QFETCH(QString, chunk);
        QFETCH(QString, field);
        QFETCH(int, item);
        QFETCH(QString, member);
        QFETCH(qulonglong, start);
        QFETCH(qulonglong, size);
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        window.show();
        window.SelectChunk(ChunkNamed(window, chunk.toStdString()));
        // Adds the chunk's offset and its 8-byte header, turning the body offset into a file
        // offset.
        start += window.Index()->chunks[ChunkNamed(window, chunk.toStdString())].offset + 8;
        FieldPath path{field.toStdString(), item < 0 ? std::nullopt : std::optional<std::size_t>(item), member.toStdString()};
        QVERIFY(window.Fields()->SelectField(path));
        QCOMPARE(window.Hex()->Highlight(), std::optional(ByteRange{start, size}));

        // Choosing another chunk, then clicking the field's last byte, comes back to both.
        window.SelectChunk(ChunkNamed(window, "data"));
        // Another chunk's selection must clear the field's highlight.
        QVERIFY(!window.Hex()->Highlight());
        // ClickByte needs the byte in sight, so the hex view is scrolled to the field first.
        window.Hex()->GoTo(start);
        ClickByte(window, start + size - 1);
        QCOMPARE(window.SelectedChunk(), std::optional(ChunkNamed(window, chunk.toStdString())));
        QCOMPARE(window.Fields()->SelectedField(), std::optional(path));
        QCOMPARE(window.Hex()->Highlight(), std::optional(ByteRange{start, size}));
    }

    void GoingToAnOffsetSelectsTheChunkHoldingIt() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        std::uint32_t isft = ChunkNamed(window, "ISFT");
        // 8 header bytes and one more puts the offset inside ISFT's body.
        std::uint64_t at = window.Index()->chunks[isft].offset + 9;
        window.GoToOffset(at);
        QCOMPARE(window.SelectedChunk(), std::optional(isft));
        QVERIFY(window.Hex()->FirstVisibleOffset() <= at);
        // The form holds the bytes between its type and its first chunk.
        window.GoToOffset(9);
        // Offset 9 lies in the form's own header, before fmt at 12, so the form, chunk 0, is
        // selected.
        QCOMPARE(window.SelectedChunk(), std::optional(0u));
    }

    void FindingsTakeYouToTheirChunk() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("damaged.wav", DamagedWave());
        window.show();
        const inspector::ChunkIndex& index = *window.Index();
        QVERIFY(index.findings.size() >= 2);
        QAbstractItemModel& findings = *window.FindingsView()->model();
        std::set<QString> codes;
        for (int row = 0; row < findings.rowCount(); ++row) {
            codes.insert(findings.data(findings.index(row, inspector::FindingsModel::CodeColumn)).toString());
            // Rows are taken to follow the order of the index's findings.
            const structure::Finding& finding = index.findings[static_cast<std::size_t>(row)];
            QTest::mouseClick(window.FindingsView()->viewport(), Qt::LeftButton, {},
                              window.FindingsView()->visualRect(findings.index(row, 1)).center());
            std::optional<std::uint32_t> chunk = index.ChunkHolding(finding.offset);
            // A finding past the end of the form may lie in no chunk, and then the selection is
            // not checked.
            if (chunk) QCOMPARE(window.SelectedChunk(), chunk);
            QVERIFY(window.Hex()->FirstVisibleOffset() <= finding.offset);
            QCOMPARE(window.Hex()->Highlight()->start, finding.offset);
        }
        QCOMPARE(codes, std::set<QString>({"wave-no-data", "pad-byte-non-zero", "trailing-bytes"}));
        // odd's marks must be the warning alone.
        QCOMPARE(window.Index()->chunks[ChunkNamed(window, "odd ")].marks, std::uint8_t{inspector::MarkWarning});
        // The form's own error, and the warning of a chunk inside it.
        QCOMPARE(Cell(*window.Tree()->model(), window.Tree()->model()->index(0, 0), inspector::ChunkTreeModel::FindingsColumn),
                 QString("error; inside: warning"));
    }

    // The findings pane shows the first findings whole, unless the user gave it a size.
    void FindingsPaneFitsItsFirstRows_data() {
        QTest::addColumn<int>("chunks");
        QTest::addColumn<bool>("sizedByUser");
        QTest::newRow("all findings") << 1 << false;
        QTest::newRow("more than fit at once") << 12 << false;
        QTest::newRow("sized by the user") << 12 << true;
    }

    void FindingsPaneFitsItsFirstRows() {
        QFETCH(int, chunks);
        QFETCH(bool, sizedByUser);
        Inspecting inspecting;
        int draggedTo = 0;
        if (sizedByUser) {
            // The handle dragged down to leave the findings a row or so.
            InspectorWindow& first = inspecting.Open("first.wav", DamagedWave());
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            auto* outer = first.findChild<QSplitter*>("OuterSplitter");
            QSplitterHandle* handle = outer->handle(1);
            // A move down that leaves the findings pane about two header heights.
            const QPoint down(0, outer->sizes()[1] - 2 * first.FindingsView()->horizontalHeader()->height());
            QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
            // Moving in two steps lets the splitter see a drag and not a jump.
            QTest::mouseMove(handle, handle->rect().center() + down / 2);
            QTest::mouseMove(handle, handle->rect().center() + down);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center() + down);
            // The size the drag gave, which the next window must restore once this one is closed.
            draggedTo = outer->sizes()[1];
            first.close();
        }
        // Chunks with a pad byte that is not zero: a warning each, besides wave-no-fmt,
        // wave-no-data and trailing-bytes.
        std::vector<Bytes> odd(static_cast<std::size_t>(chunks), RawChunk("odd ", 3, Text("abc") + Bytes{7}));
        // The four zero bytes after the form make trailing bytes; with no fmt or data inside, each
        // file has chunks + 3 findings, e.g. 15 rows for 12 chunks.
        InspectorWindow& window = inspecting.Open("findings.wav", Riff("WAVE", odd) + Zeros(4));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView& view = *window.FindingsView();
        const int rows = view.model()->rowCount();
        QCOMPARE(rows, chunks + 3);
        int inSight = 0;
        for (int row = 0; row < rows; ++row) {
            // Only rows lying wholly inside the viewport count as in sight.
            if (view.viewport()->rect().contains(view.visualRect(view.model()->index(row, 0)))) ++inSight;
        }
        if (sizedByUser) {
            QCOMPARE(window.findChild<QSplitter*>("OuterSplitter")->sizes()[1], draggedTo);
            QVERIFY2(inSight < 8, qPrintable(QString::number(inSight)));
        } else {
            // Without a size from the user, the first min(rows, 8) rows are all in sight: every
            // row of a 4-row table, at least 8 of a 15-row one.
            QVERIFY2(inSight >= std::min(rows, 8), qPrintable(QString::number(inSight)));
        }
    }

    void FindingsFollowTheKeys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("up") << int(Qt::Key_Up);
    }

    void FindingsFollowTheKeys() {
        QFETCH(int, key);
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("damaged.wav", DamagedWave());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const inspector::ChunkIndex& index = *window.Index();
        QTableView& view = *window.FindingsView();
        const int count = view.model()->rowCount();
        QVERIFY(count >= 3);
        const bool down = key == Qt::Key_Down;
        // Starts on the first row going down and on the last going up, so the keys step through
        // every row.
        int row = down ? 0 : count - 1;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(row, 1)).center());
        for (int step = 1; step < count; ++step) {
            QTest::keyClick(&view, static_cast<Qt::Key>(key));
            row += down ? 1 : -1;
            QCOMPARE(view.currentIndex().row(), row);
            const structure::Finding& finding = index.findings[static_cast<std::size_t>(row)];
            // When no chunk holds the finding the selection must stay where it was, hence value_or
            // the current selection.
            QCOMPARE(window.SelectedChunk(), index.ChunkHolding(finding.offset).value_or(*window.SelectedChunk()));
            QCOMPARE(window.Hex()->Highlight()->start, finding.offset);
        }
    }

    void MapFollowsAndSetsTheSelection() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave() );
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        inspector::MapStrip& map = *window.Map();
        std::uint32_t data = ChunkNamed(window, "data");
        const inspector::IndexedChunk& chunk = window.Index()->chunks[data];
        // XOf maps file offsets to x positions on the strip; the point halfway between data's body
        // start and end lies inside its band.
        int middle = (map.XOf(chunk.offset + 8) + map.XOf(chunk.End())) / 2;
        QTest::mouseClick(&map, Qt::LeftButton, {}, {middle, map.height() / 2});
        QCOMPARE(window.SelectedChunk(), std::optional(data));
        QCOMPARE(inspector::KindOf(*window.Index(), data), inspector::BandKind::Audio);
        QCOMPARE(inspector::KindOf(*window.Index(), ChunkNamed(window, "bext")), inspector::BandKind::Metadata);
        // The band under the click has the colour of audio.
        QImage strip = map.grab().toImage();
        // The pixel under the click is checked against the audio band colour.
        QCOMPARE(QColor(strip.pixel(middle, map.height() / 2)), inspector::BandColour(inspector::BandKind::Audio));
    }

    void CancelStopsTheWalk() {
        Inspecting inspecting;
        // A million chunks take the walk long enough for the click to come first.
        std::filesystem::path file = inspecting.files.path() / "million.wav";
        // A million chunks of 12 bytes each.
        inspecting.files.Write("million.wav", TinyChunks(1'000'000));
        InspectorWindow* window = inspecting.inspectors.Open(Native(file));
        // Open returns while the walk runs, so the window is still loading and shows its cancel
        // button.
        QVERIFY(window->Loading());
        QVERIFY(window->CancelButton()->isVisible());
        QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Loading(), 20000);
        QVERIFY(!window->Index());
        QVERIFY(!window->CancelButton()->isVisible());
        QVERIFY2(window->Status()->text().startsWith("Cancelled"), qPrintable(window->Status()->text()));
        // A cancelled walk leaves no index and no model behind.
        QCOMPARE(window->Tree()->model(), nullptr);
    }

    // A file changed on disk is said to be, and F5 reads it again, keeping the chunk in
    // sight where one starts at the same offset.
    void ChangedFileIsToldAndReloaded() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("changing.wav", RichWave());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SelectChunk(ChunkNamed(window, "bext"));
        const std::size_t chunksBefore = window.Index()->chunks.size();
        QVERIFY(!window.Status()->text().contains("changed"));

        Bytes grown = RichWave();
        const Bytes extra = Chunk("junk", Zeros(6));
        grown.insert(grown.end(), extra.begin(), extra.end());
        // Adds the 14 bytes of the junk chunk (8 header, 6 body) to the low byte of the form's
        // size field.
        grown[4] = static_cast<std::uint8_t>(grown[4] + extra.size());
        inspecting.files.Write("changing.wav", grown);
        // The change on disk must be noticed within 5 seconds without any key being pressed.
        QTRY_VERIFY_WITH_TIMEOUT(window.Status()->text().contains("changed on disk"), 5000);
        QCOMPARE(window.Index()->chunks.size(), chunksBefore); // the reading shown stays until asked

        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Loading(), 20000);
        QCOMPARE(window.Index()->chunks.size(), chunksBefore + 1);
        // After F5 the selection comes back to the chunk at bext's old offset, 36.
        QCOMPARE(window.Index()->chunks[*window.SelectedChunk()].offset, BextAt);
        QCOMPARE(FieldValue(window, "Description"), QString("Take 3"));
        QVERIFY(!window.Status()->text().contains("changed"));
    }

    void OneInspectorPerFile() {
        Inspecting inspecting;
        InspectorWindow& first = inspecting.Open("a.wav", RichWave());
        std::filesystem::path a = inspecting.files.path() / "a.wav";
        QCOMPARE(inspecting.inspectors.Open(Native(a)), &first);
        // The same file by another name is the same file.
        QCOMPARE(inspecting.inspectors.Open(Native(inspecting.files.path() / "." / "a.wav")), &first);
        InspectorWindow& second = inspecting.Open("b.wav", RichWave());
        QVERIFY(&second != &first);
        first.close();
        // The window leaves the list some time after being closed, so Find is polled.
        QTRY_VERIFY(!inspecting.inspectors.Find(Native(a)));
    }

    void ExportsMatchTheCommandLine() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        const QString dir = Native(inspecting.files.path());
        QString why;
        QVERIFY2(window.ExportJson(dir + "/rich.json", why), qPrintable(why));
        // Each export must equal the command line's output for the same option byte for byte.
        QCOMPARE(FileBytes(dir + "/rich.json"), CommandLine({"--json", Native(window.Path())}));
        QVERIFY2(window.ExportTree(dir + "/rich.txt", why), qPrintable(why));
        QCOMPARE(FileBytes(dir + "/rich.txt"), CommandLine({"--tree", Native(window.Path())}));

        std::uint32_t isft = ChunkNamed(window, "ISFT");
        window.SelectChunk(isft);
        QVERIFY2(window.SaveChunkBytes(dir + "/isft.bin", why), qPrintable(why));
        // ID, size, the odd body and its pad byte.
        QCOMPARE(FileBytes(dir + "/isft.bin"), QByteArray("ISFT\x07\0\0\0Marlith\0", 16));
        // A directory that does not exist makes the export fail with a reason.
        QVERIFY(!window.ExportJson(dir + "/no such dir/x.json", why));
        QVERIFY(!why.isEmpty());
    }

    void FindGoesToIdsAndFieldValues() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        // Matching ignores case and covers chunk IDs as well as field values, such as INAM's text.
        QVERIFY(window.FindNext("isft"));
        QCOMPARE(window.SelectedChunk(), std::optional(ChunkNamed(window, "ISFT")));
        // Past the last match it goes round to the first.
        QVERIFY(window.FindNext("inspector test"));
        QCOMPARE(window.SelectedChunk(), std::optional(ChunkNamed(window, "INAM")));
        QVERIFY(!window.FindNext("nowhere in this file"));
    }

    void SplittersAndGeometryAreRemembered() {
        Inspecting inspecting;
        InspectorWindow& first = inspecting.Open("a.wav", RichWave());
        first.show();
        auto* across = first.findChild<QSplitter*>("AcrossSplitter");
        QVERIFY(across);
        first.resize(700, 500); // within the offscreen screen's 800 x 600
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        // The sizes are read back after setting, since the splitter may adjust them to fit.
        across->setSizes({300, 700});
        const QList<int> sizes = across->sizes();
        // Closing stores the sizes and geometry that the next window must restore.
        first.close();
        InspectorWindow& second = *inspecting.inspectors.Open(Native(inspecting.files.Write("b.wav", RichWave())));
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QCOMPARE(second.findChild<QSplitter*>("AcrossSplitter")->sizes(), sizes);
        QCOMPARE(second.size(), QSize(700, 500));
    }

    void FirstWindowFitsTheScreen() {
        Inspecting inspecting;
        InspectorWindow& window = *inspecting.inspectors.Open(Native(inspecting.files.Write("a.wav", RichWave())));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect available = window.screen()->availableGeometry();
        // The first window may take at most 90% of the available area in each direction, with a
        // pixel allowed for rounding.
        QVERIFY2(window.width() <= available.width() * 0.9 + 1 && window.height() <= available.height() * 0.9 + 1,
                 qPrintable(QString("%1 x %2 on %3 x %4")
                                .arg(window.width()).arg(window.height()).arg(available.width()).arg(available.height())));
    }

    void RestoredWindowIsBroughtOntoTheScreen_data() {
        // Each saved rectangle is given relative to the top-left of the available area.
        QTest::addColumn<QRect>("saved"); // relative to the available area's top left
        QTest::newRow("larger than the screen") << QRect(0, 40, 3000, 2000);
        QTest::newRow("off to the right and below") << QRect(5000, 4000, 500, 450);
        QTest::newRow("off to the left and above") << QRect(-3000, -2000, 500, 450);
        QTest::newRow("partly off") << QRect(600, 500, 500, 450);
    }

    void RestoredWindowIsBroughtOntoTheScreen() {
        QFETCH(QRect, saved);
        Inspecting inspecting;
        InspectorWindow& first = *inspecting.inspectors.Open(Native(inspecting.files.Write("a.wav", RichWave())));
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        const QRect available = first.screen()->availableGeometry();
        // The geometry set on the first window is the one stored when it closes.
        first.setGeometry(saved.translated(available.topLeft()));
        first.close();
        InspectorWindow& second = *inspecting.inspectors.Open(Native(inspecting.files.Write("b.wav", RichWave())));
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // The whole frame of the restored window must lie within the available area.
        QVERIFY2(available.contains(second.frameGeometry()),
                 qPrintable(QString("%1,%2 %3 x %4").arg(second.x()).arg(second.y()).arg(second.width()).arg(second.height())));
        // A window that fits keeps its size.
        if (saved.width() <= available.width() && saved.height() <= available.height()) QCOMPARE(second.size(), saved.size());
    }

    void DroppedFileGetsAnInspectorOfItsOwn() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("a.wav", RichWave());
        const QString other = Native(inspecting.files.Write("b.wav", RichWave()));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        QDragEnterEvent enter({10, 10}, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        // The drag must be accepted on entering, or no drop would follow.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        // A drop offering copy or move must take it as a copy.
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QTRY_VERIFY(inspecting.inspectors.Find(other));
        QVERIFY(inspecting.inspectors.Find(other) != &window);
    }

    void CopyTakesFromThePaneInUse() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.SelectChunk(ChunkNamed(window, "bext"));
        QVERIFY(window.Fields()->SelectField({"Originator", std::nullopt, {}}));
        window.Fields()->Tree()->setFocus();
        // With the field tree focused, Ctrl+C copies the selected field's value.
        QTest::keyClick(window.Fields()->Tree(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("Marlith"));
        window.Tree()->setFocus();
        QTest::keyClick(window.Tree(), Qt::Key_C, Qt::ControlModifier);
        // With the chunk tree focused, it copies the chunk's path, offset in hex and decimal, and
        // size.
        QCOMPARE(QApplication::clipboard()->text(), QString("RIFF 'WAVE'/bext at 0x24 (36): %1 bytes").arg(602 + LongHistory.size()));
        // The find bar comes with Ctrl+F; Enter finds.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window.FindBox()->isVisible());
        QTest::keyClicks(window.FindBox(), "ISFT");
        QTest::keyClick(window.FindBox(), Qt::Key_Return);
        QCOMPARE(window.SelectedChunk(), std::optional(ChunkNamed(window, "ISFT")));
    }

    void DurationsShowAsTime_data() {
        // PcmFormat(1, 1000, 8) makes one byte a frame at 1,000 Hz, so frames and milliseconds
        // match.
        QTest::addColumn<int>("frames"); // at 1,000 Hz, one byte each
        QTest::addColumn<QString>("shown");
        QTest::newRow("under a second") << 59 << "0.059 s";
        // 61,500 frames are 61.5 seconds; over a minute the time is added as h:mm:ss, here
        // 0:01:01.
        QTest::newRow("over a minute") << 61500 << "61.500 s (0:01:01)";
    }

    void DurationsShowAsTime() {
        QFETCH(int, frames);
        QFETCH(QString, shown);
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open(
            "timed.wav", Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 1000, 8)), Chunk("data", Zeros(frames))}));
        window.SelectChunk(ChunkNamed(window, "data"));
        QTRY_VERIFY(!window.DecodingFields());
        QCOMPARE(FieldValue(window, "duration"), shown);
        QVERIFY(window.Fields()->SelectField({"duration", std::nullopt, {}}));
        QCOMPARE(window.Fields()->Text()->toPlainText(), shown);
    }

    // The find bar closes with Escape or its button; a text not found is said over the
    // status line, whose counts come back.
    void FindBarClosesAndTheCountsStay() {
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString counts = window.Status()->text();
        QVERIFY(counts.contains("no errors"));

        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window.FindBar()->isVisible());
        QTest::keyClicks(window.FindBox(), "nowhere");
        QTest::keyClick(window.FindBox(), Qt::Key_Return);
        // The miss goes to the status bar's temporary message while the counts label keeps its
        // text.
        QCOMPARE(window.statusBar()->currentMessage(), QString("“nowhere” is not found"));
        QCOMPARE(window.Status()->text(), counts);
        window.FindBox()->selectAll();
        QTest::keyClicks(window.FindBox(), "ISFT");
        QTest::keyClick(window.FindBox(), Qt::Key_Return);
        QCOMPARE(window.SelectedChunk(), std::optional(ChunkNamed(window, "ISFT")));
        // A hit clears that message.
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        QVERIFY(window.Status()->isVisible());
        QCOMPARE(window.Status()->text(), counts);

        QTest::keyClick(window.FindBox(), Qt::Key_Escape);
        QVERIFY(!window.FindBar()->isVisible());
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window.FindBar()->isVisible());
        // widgetForAction gives the find bar's button for its close action.
        QWidget* close = window.FindBar()->widgetForAction(window.CloseFindBarAction());
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!window.FindBar()->isVisible());
    }

    void EachPaneIsDrawn_data() {
        QTest::addColumn<QString>("pane");
        // Each row names a pane by its object name; "Inspector" stands for the whole window.
        for (const char* pane : {"ChunkTree", "Fields", "Hex", "Findings", "Map", "Inspector"}) QTest::newRow(pane) << pane;
    }

    void EachPaneIsDrawn() {
        QFETCH(QString, pane);
        Inspecting inspecting;
        InspectorWindow& window = inspecting.Open("rich.wav", RichWave());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SelectChunk(ChunkNamed(window, "bext"));
        QVERIFY(window.Fields()->SelectField({"Originator", std::nullopt, {}}));
        QWidget* widget = pane == "Inspector" ? &window : window.findChild<QWidget*>(pane);
        QVERIFY(widget);
        QImage image = widget->grab().toImage();
        QVERIFY(!image.isNull() && image.width() > 10 && image.height() > 10);
        // Each picture is saved next to the test program.
        const QString file = QString("%1/inspector-%2.png").arg(QCoreApplication::applicationDirPath(), pane);
        QVERIFY(image.save(file));
        QVERIFY(QFileInfo(file).size() > 0);
        std::set<QRgb> colours;
        // Every third pixel is sampled until three colours are found; a pane drawn in fewer
        // colours counts as not drawn.
        for (int y = 0; y < image.height() && colours.size() < 3; y += 3) {
            for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() >= 3, qPrintable(pane + " is drawn in fewer than three colours"));
    }
};

} // namespace marlith::test

// QTEST_MAIN creates the application object and runs every private slot of InspectorTest.
QTEST_MAIN(marlith::test::InspectorTest)
#include "inspector_test.moc"
