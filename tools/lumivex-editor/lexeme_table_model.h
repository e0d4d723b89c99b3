// LexemeTableModel: the rows of a lexeme listing as a Qt table (line, column, category, text).
#pragma once

#include <QAbstractTableModel>

#include <cstdint>

#include "lexeme_scan.h"

namespace Editor {

/// Shows the rows of a LexemeListing, lines and columns (in characters) from 1, with the row
/// of the lexeme at the caret marked by a background. Rows are never sized to
/// their contents, so a listing of a million rows costs nothing to show.
class LexemeTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { LineColumn, ColumnColumn, CategoryColumn, TextColumn, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  /// Takes the rows of a new listing and gives back the old ones, so that the
  /// caller may free them away from the GUI thread; the caret's row is forgotten.
  [[nodiscard]] std::vector<ListingRow> SetRows(std::vector<ListingRow> rows);
  const std::vector<ListingRow>& Rows() const { return rows_; }

  /// The row of the lexeme that holds position (or ends there), or -1.
  int RowAt(int64_t position) const;
  /// Marks row (-1: none) as the caret's.
  void SetCaretRow(int row);

  int CaretRow() const { return caretRow_; }

 private:
  std::vector<ListingRow> rows_;
  int caretRow_ = -1;
};

}  // namespace Editor
