// RecoveryKeeper: one worker thread, so that writes and removals keep their order.
#include "recovery_keeper.h"

#include "buffer_bytes.h"

namespace Editor {

RecoveryKeeper::RecoveryKeeper(QObject* parent) : QObject(parent) { worker_.setMaxThreadCount(1); }

RecoveryKeeper::~RecoveryKeeper() {
  worker_.waitForDone();
  file_.reset();  // removes it
}

std::filesystem::path RecoveryKeeper::Path() const { return file_ ? file_->Path() : std::filesystem::path(); }

void RecoveryKeeper::BelongTo(const std::filesystem::path& file) {
  worker_.waitForDone();  // the old file's last write is done: it may go
  file_ = std::make_shared<RecoveryFile>(file);
}

void RecoveryKeeper::Keep(std::shared_ptr<const std::u16string> text) {
  if (!file_) return;
  worker_.start([this, file = file_, text = std::move(text)] {
    const std::string error = file->Write(BufferBytes(*text).Bytes());
    if (!error.empty()) {
      QMetaObject::invokeMethod(this, [this, error] { emit failed(QString::fromStdString(error)); },
                                Qt::QueuedConnection);
    }
  });
}

void RecoveryKeeper::Drop() {
  if (!file_) return;
  worker_.start([file = file_] { file->Remove(); });
}

void RecoveryKeeper::DropOrphan(const std::filesystem::path& recovery) {
  worker_.start([recovery] { RemoveOrphan(recovery); });
}

}  // namespace Editor
