#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "main_thread.h"
#include "qt_backend.h"

namespace nimbra {

namespace {

QString name_filters(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const auto& filter : filters) {
    QStringList patterns;
    for (const auto& extension : filter.extensions) patterns << "*." + QString::fromStdString(extension);
    parts << QString::fromStdString(filter.name) + " (" + patterns.join(' ') + ")";
  }
  return parts.join(";;");
}

void show_message(const DialogRequest& request, std::function<void(DialogAnswer)> done) {
  auto icon = request.level == DialogRequest::Level::Error     ? QMessageBox::Critical
              : request.level == DialogRequest::Level::Warning ? QMessageBox::Warning
                                                               : QMessageBox::Information;
  auto buttons = request.buttons == DialogRequest::Buttons::YesNo      ? QMessageBox::Yes | QMessageBox::No
                 : request.buttons == DialogRequest::Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                                       : QMessageBox::Ok;
  auto* box =
      new QMessageBox(icon, QString::fromStdString(request.title), QString::fromStdString(request.message), buttons);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, [done = std::move(done)](int result) {
    done(DialogAnswer{result == QMessageBox::Ok || result == QMessageBox::Yes, {}});
  });
  box->open();
}

void show_file_dialog(const DialogRequest& request, std::function<void(DialogAnswer)> done) {
  auto* dialog = new QFileDialog(nullptr, QString::fromStdString(request.title),
                                 QString::fromStdString(request.default_path), name_filters(request.filters));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The page gives the texts Qt lets a caller set, in its own words; the rest
  // come from Qt's translations of the page's language (ui_language.h).
  const std::pair<QFileDialog::DialogLabel, const std::string*> labels[] = {
      {QFileDialog::Accept, &request.labels.accept},      {QFileDialog::Reject, &request.labels.reject},
      {QFileDialog::FileName, &request.labels.file_name}, {QFileDialog::FileType, &request.labels.file_type},
      {QFileDialog::LookIn, &request.labels.look_in},
  };
  for (const auto& [label, text] : labels) {
    if (!text->empty()) dialog->setLabelText(label, QString::fromStdString(*text));
  }
  if (request.kind == DialogRequest::Kind::Save) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
  } else if (request.directory) {
    dialog->setFileMode(QFileDialog::Directory);
  } else {
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  QObject::connect(dialog, &QFileDialog::finished, [dialog, done = std::move(done)](int result) {
    DialogAnswer answer;
    if (result == QDialog::Accepted) {
      for (const QString& file : dialog->selectedFiles()) answer.paths.push_back(file.toStdString());
    }
    done(answer);
  });
  dialog->open();
}

}  // namespace

Status QtBackend::open_url(const std::string& url) {
  bool opened = false;
  on_main_and_wait([&] { opened = QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); });
  if (!opened) return make_error("no program opens " + url);
  return Status::success();
}

Status QtBackend::reveal_path(const std::filesystem::path& path) {
  QString file = QUrl::fromLocalFile(QString::fromStdString(path.string())).toString();
  // The file manager's own interface selects the file; without one, open its folder.
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << QStringList{file} << QString();
  if (QDBusConnection::sessionBus().call(call, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage) {
    return Status::success();
  }
  return open_url(QUrl::fromLocalFile(QString::fromStdString(path.parent_path().string())).toString().toStdString());
}

void QtBackend::show_dialog(const DialogRequest& request, std::function<void(DialogAnswer)> done) {
  post_to_main([request, done = std::move(done)]() mutable {
    if (request.kind == DialogRequest::Kind::Message) {
      show_message(request, std::move(done));
    } else {
      show_file_dialog(request, std::move(done));
    }
  });
}

}  // namespace nimbra
