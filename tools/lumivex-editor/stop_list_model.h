// StopListModel: every stop of the file scanner on the text, one row each, as a Qt list.
#pragma once

#include <QAbstractListModel>

#include <memory>
#include <vector>

#include "stop_notes.h"

namespace Editor {

/// Shows notes as "LINE:COLUMN: SENTENCE [CODE]", a row each, made only for the
/// rows on screen, so that a text with a million stops costs nothing to list.
class StopListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  /// Lists notes instead of the ones listed.
  void SetNotes(std::vector<StopNote> notes);
  const std::vector<StopNote>& Notes() const { return notes_; }

 private:
  std::vector<StopNote> notes_;
};

}  // namespace Editor
