// LexemeTableModel: rows held by value, looked up by position with a binary search.
#include "lexeme_table_model.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <limits>

namespace Editor {
namespace {

// Answers a Qt view cell by cell: data works out each value from the stored row when it is asked
// for, so a new listing needs no preparation per row. SetRows replaces the listing and drops the
// caret's mark. After that, RowAt turns a text position into a row number, SetCaretRow records it,
// and data gives that row its colours. A row number holds only until the next SetRows.
constexpr QColor kCaretRow(0xFF, 0xF0, 0xA0);

/// A lexeme's text on one row: line ends and tabs inside quoted texts shown as escapes.
QString shown(const std::string& text) {
  QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  return out;
}

}  // namespace

int LexemeTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Qt counts rows in int, so a larger listing is cut at the greatest int instead of wrapping to a
  // negative count.
  return static_cast<int>(std::min<std::size_t>(rows_.size(), std::numeric_limits<int>::max()));
}

int LexemeTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LexemeTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ListingRow& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::BackgroundRole) return index.row() == caretRow_ ? QVariant(QBrush(kCaretRow)) : QVariant();
  // The marked row's light ground keeps dark text, in the dark theme too.
  if (role == Qt::ForegroundRole) return index.row() == caretRow_ ? QVariant(QBrush(Qt::black)) : QVariant();
  // Relies on the order of Column: the two number columns come first, so one comparison covers
  // both.
  if (role == Qt::TextAlignmentRole && index.column() <= ColumnColumn) {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    // Stored from 0, shown from 1; a row that is not placed leaves the cell empty instead of
    // showing a false 1.
    case LineColumn: return row.placed ? QVariant(static_cast<qlonglong>(row.line + 1)) : QVariant();
    case ColumnColumn: return row.placed ? QVariant(static_cast<qlonglong>(row.column + 1)) : QVariant();
    case CategoryColumn: return QString::fromLatin1(row.label.data(), static_cast<qsizetype>(row.label.size()));
    case TextColumn: return row.reason.empty() ? shown(row.text) : QString::fromStdString(row.reason);
    default: return {};
  }
}

QVariant LexemeTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (section) {
    case LineColumn: return tr("Line");
    case ColumnColumn: return tr("Column");
    case CategoryColumn: return tr("Category");
    case TextColumn: return tr("Text");
    default: return {};
  }
}

std::vector<ListingRow> LexemeTableModel::SetRows(std::vector<ListingRow> rows) {
  beginResetModel();
  // After the swap the parameter holds the old rows, and returning it hands them over without
  // freeing them here. The swap and the cleared mark both stand inside the reset, so the view
  // never pairs the old mark with new rows.
  std::swap(rows_, rows);
  caretRow_ = -1;
  endResetModel();
  return rows;
}

int LexemeTableModel::RowAt(int64_t position) const {
  // Placed rows stand in text order; the last that starts at or before position.
  const auto after = std::partition_point(rows_.begin(), rows_.end(), [position](const ListingRow& r) {
    return !r.placed || r.start <= position;
  });
  for (auto it = after; it != rows_.begin();) {
    --it;
    if (!it->placed) continue;
    // The end counts as inside: with rows at 0 to 3 and 4 to 7, position 3 gives the first and
    // position 8 gives -1. Where rows touch, as 0 to 3 and 3 to 4, position 3 gives the later one,
    // since the search takes the last start.
    if (position <= it->end) return static_cast<int>(it - rows_.begin());
    break;
  }
  return -1;
}

void LexemeTableModel::SetCaretRow(int row) {
  if (row == caretRow_) return;
  const int old = caretRow_;
  caretRow_ = row;
  // The old row must lose its colours and the new one gain them; -1 and rows past the end are
  // passed over.
  for (const int r : {old, row}) {
    if (r >= 0 && r < rowCount()) emit dataChanged(index(r, 0), index(r, ColumnCount - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
  }
}

}  // namespace Editor
