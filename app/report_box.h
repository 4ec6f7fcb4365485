// The report box (Text1): the 8-bit report shown as Unicode text. It takes the
// report line by line as the walk completes them and adds what is new at each
// repaint, so a report costs the box time and memory in proportion to its length.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>
#include <string_view>

namespace marlith {

// One report line's bytes as shown: each byte through DisplayChar, so a CR or LF
// that came from the file shows as its control picture. `line` holds no line end.
QString DisplayLine(std::string_view line);

class ReportBox : public QPlainTextEdit {
public:
    explicit ReportBox(QWidget* parent);

    // Empties the box.
    void Clear();

    // Takes one line as the walk hands it out: its final CR LF, when it has one, is
    // the line break; a piece without one (a walk that ended inside a line) runs on
    // into whatever comes next. Shown at the next ShowAdded, or added to the box at
    // once when many lines wait.
    void AddLine(std::string_view line);
    // A line break of the window's own, after a finished report.
    void AddLineBreak();
    // Adds what was taken since the last call at the end of the box's text.
    void ShowAdded();

    // Replaces the whole text with `report`, whose lines end in CR LF (the start-up
    // text).
    void ShowReport(std::string_view report);

    // One point larger or smaller per step, and back to the window's font.
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();

protected:
    // The editing commands, then the box's own actions (QWidget::actions()).
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Ctrl+wheel zooms, also while the box can be edited.
    void wheelEvent(QWheelEvent* event) override;

private:
    // Moves the lines taken into the document, without showing them yet.
    void AddToDocument();
    void Zoom(int steps);

    // A document of the box's own, never a child of the box: QPlainTextEdit deletes
    // its children when another document takes their place.
    QTextDocument* NewDocument();

    QObject documents_;                        // owns the documents below
    QTextDocument* reportDocument_ = nullptr;  // the report's lines
    QString pending_;       // taken, not yet in the document
    qint64 lineBreaks_ = 0; // in the document and in `pending_`
    int zoomSteps_ = 0;
};

} // namespace marlith
