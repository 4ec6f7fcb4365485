/*
 * Presents the findings of a shared ChunkIndex as a table, one row per finding in the index's
 * order and four columns. The index is held by shared_ptr and read on every data call. Severity
 * text is coloured with the mark colour of its severity, and the offset column uses the system
 * fixed font. CountsText builds the status line's summary of the counts.
 */
#include "app/inspector/findings_model.h"

#include <QBrush>
#include <QFontDatabase>

#include "app/inspector/chunk_tree_model.h"

namespace marlith::inspector {

namespace {

// Maps a severity to the mark whose colour it shares. A value outside the enum falls back to the
// note mark.
std::uint8_t MarkOf(structure::Severity severity) {
    switch (severity) {
    case structure::Severity::Error: return MarkError;
    case structure::Severity::Warning: return MarkWarning;
    case structure::Severity::Note: return MarkNote;
    }
    return MarkNote;
}

// 0 gives "no errors", 1 gives "1 error" and 2 gives "2 errors", the plural made by appending s.
QString Counted(std::uint64_t count, const char* one) {
    if (count == 0) return QString("no %1s").arg(one);
    return QString("%1 %2%3").arg(Grouped(count), one, count == 1 ? "" : "s");
}

} // namespace

FindingsModel::FindingsModel(std::shared_ptr<const ChunkIndex> index, QObject* parent)
    : QAbstractTableModel(parent), index_(std::move(index)),
      fixed_(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(index_->findings.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const structure::Finding& finding = FindingAt(index.row());
    // The tooltip repeats the cell text, so a long message can be read whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case SeverityColumn: return QString::fromUtf8(structure::SeverityName(finding.severity));
        case CodeColumn: return QString::fromStdString(finding.code);
        // Offset 4096, for example, shows its hex form, then the decimal 4096 grouped in
        // parentheses.
        case OffsetColumn: return HexOffset(finding.offset) + " (" + Grouped(finding.offset) + ")";
        case MessageColumn: return QString::fromStdString(finding.message);
        }
    }
    if (role == Qt::ForegroundRole && index.column() == SeverityColumn) {
        return QBrush(MarkColour(MarkOf(finding.severity)));
    }
    if (role == Qt::FontRole && index.column() == OffsetColumn) return fixed_;
    return {};
}

QVariant FindingsModel::headerData(int column, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (column) {
    case SeverityColumn: return QStringLiteral("Severity");
    case CodeColumn: return QStringLiteral("Code");
    case OffsetColumn: return QStringLiteral("Offset");
    case MessageColumn: return QStringLiteral("Message");
    }
    return {};
}

QString CountsText(const structure::FindingCounts& counts) {
    return Counted(counts.errors, "error") + ", " + Counted(counts.warnings, "warning") + ", " +
           Counted(counts.notes, "note");
}

} // namespace marlith::inspector
