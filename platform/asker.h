// Everything that asks the player goes through this, so tests can script
// the answers while the program shows real dialogs.
#pragma once

#include <QString>

#include "identity.h"

class QWidget;

namespace shelfy {

class Asker {
 public:
  virtual ~Asker() = default;
  // A question with the buttons Yes and No.
  virtual bool AskYesNo(const QString& text) = 0;
  // A notice with the button OK.
  virtual void Notify(const QString& text) = 0;
};

// Modal message boxes over a parent window.
class MessageBoxAsker : public Asker {
 public:
  explicit MessageBoxAsker(QWidget* parent) : m_parent(parent) {}
  bool AskYesNo(const QString& text) override;
  void Notify(const QString& text) override;

 private:
  QWidget* m_parent;
};

}  // namespace shelfy
