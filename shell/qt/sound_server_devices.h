#pragma once

#include <QObject>
#include <QString>

class QWebChannel;

namespace nimbra {

// The names of the sound server's default devices, for the pages. The web
// engine lists the system's default microphone and speaker as devices
// "default" whose label is a text of its own that Qt's build of it lacks
// (the label is empty); the page script names them as the engine does
// elsewhere, "Default - " and the device's description, from here.
class SoundServerDevices : public QObject {
  Q_OBJECT

 public:
  // Publishes the one instance on a page's channel as "nimbraAudio".
  static void publish_on(QWebChannel& channel);

  // JSON {"audioinput": description, "audiooutput": description} of the
  // server's default source and sink; a device it cannot name is left out.
  Q_INVOKABLE QString defaultDevices() const;

 private:
  SoundServerDevices() = default;
};

}  // namespace nimbra
