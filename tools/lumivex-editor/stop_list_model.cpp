// StopListModel: notes held by value, each row's text made when it is shown.
#include "stop_list_model.h"

#include <algorithm>
#include <limits>

namespace Editor {

// Serves the notes as a flat list: rows have no children, and the count is capped at what int can
// hold.
int StopListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(std::min<std::size_t>(notes_.size(), std::numeric_limits<int>::max()));
}

QVariant StopListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const StopNote& note = notes_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return QString::fromStdString(note.Text());
  return {};
}

void StopListModel::SetNotes(std::vector<StopNote> notes) {
  // Equal notes cause no reset, which would make attached views lose their selection and current
  // row.
  if (notes == notes_) return;
  beginResetModel();
  std::swap(notes_, notes);
  endResetModel();
}

}  // namespace Editor
