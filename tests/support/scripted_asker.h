// An asker that answers from scripts and keeps what it was asked, in order.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "records_asker.h"

namespace shelfy::test {

// Stands in for the player: each call is recorded as an AskerEvent, and those that need a reply
// take it from a queue the test filled beforehand. Every override logs first, which also runs
// m_onEvent, and fetches its reply afterwards, so the callback can still script the answer to the
// very question it is shown. Replies leave a queue from the front, and an empty queue gives a
// default instead of failing.
struct AskerEvent {
  enum Kind { kYesNo, kNotify, kQuestion, kMessage, kName, kTable, kOpenFile, kSaveFile, kCode };
  Kind kind;
  QString caption;
  QString text;
  MessageIcon icon = MessageIcon::kNone;
  // Filled for kTable only; `choice` below is filled for the two file kinds only.
  HiScoreTableTexts table;
  FileChoice choice;
};

class ScriptedAsker : public RecordsAsker {
 public:
  bool AskYesNo(const QString& text) override {
    m_asked.push_back(text);
    Log(Event(AskerEvent::kYesNo, QString::fromUtf8(kProgramTitle), text));
    return NextAnswer();
  }
  void Notify(const QString& text) override {
    m_notices.push_back(text);
    Log(Event(AskerEvent::kNotify, QString::fromUtf8(kProgramTitle), text));
  }
  // Shares m_answers and m_asked with AskYesNo, so a script lists the replies to both in the order
  // the questions come.
  bool AskQuestion(const QString& caption, const QString& text) override {
    m_asked.push_back(text);
    Log(Event(AskerEvent::kQuestion, caption, text));
    return NextAnswer();
  }
  // Goes into m_events alone; m_notices holds just the texts from Notify.
  void ShowMessage(const QString& caption, const QString& text, MessageIcon icon) override {
    Log(Event(AskerEvent::kMessage, caption, text, icon));
  }
  // With no name scripted the player cancels.
  QString AskPlayerName(const QString& message) override {
    Log(Event(AskerEvent::kName, QString(), message));
    return Next(m_names);
  }
  void ShowHiScoreTable(const HiScoreTableTexts& table) override {
    AskerEvent e = Event(AskerEvent::kTable, table.title, QString());
    e.table = table;
    Log(e);
  }
  // With no code scripted the player cancels.
  QString AskProblemCode() override {
    Log(Event(AskerEvent::kCode, QString(), QString()));
    return Next(m_codes);
  }
  // Open and save dialogs draw on the same m_files queue, so names must be scripted in the order
  // the dialogs appear. With none left the result is an empty string.
  QString ChooseOpenFile(const FileChoice& choice) override {
    AskerEvent e = Event(AskerEvent::kOpenFile, choice.title, choice.filter);
    e.choice = choice;
    Log(e);
    return Next(m_files);
  }
  QString ChooseSaveFile(const FileChoice& choice) override {
    AskerEvent e = Event(AskerEvent::kSaveFile, choice.title, choice.filter);
    e.choice = choice;
    Log(e);
    return Next(m_files);
  }

  std::vector<AskerEvent::Kind> Kinds() const {
    std::vector<AskerEvent::Kind> kinds;
    for (const AskerEvent& e : m_events) kinds.push_back(e.kind);
    return kinds;
  }

  std::deque<bool> m_answers;  // none left: Yes
  std::deque<QString> m_names;
  std::deque<QString> m_files;
  std::deque<QString> m_codes;
  std::vector<QString> m_asked;
  std::vector<QString> m_notices;
  std::vector<AskerEvent> m_events;
  // Called as each question or dialog comes up, while it would be open.
  std::function<void(const AskerEvent&)> m_onEvent;

 private:
  static AskerEvent Event(AskerEvent::Kind kind, const QString& caption, const QString& text,
                          MessageIcon icon = MessageIcon::kNone) {
    // The values follow the field order of AskerEvent, so the two must change together.
    AskerEvent e{kind, caption, text, icon, HiScoreTableTexts{}, FileChoice{}};
    return e;
  }
  void Log(AskerEvent e) {
    m_events.push_back(std::move(e));
    // The callback gets a reference into m_events. If it sets off another event the vector may
    // grow and move, so it should copy what it needs first.
    if (m_onEvent) m_onEvent(m_events.back());
  }
  bool NextAnswer() {
    if (m_answers.empty()) return true;
    const bool a = m_answers.front();
    m_answers.pop_front();
    return a;
  }
  static QString Next(std::deque<QString>& queue) {
    if (queue.empty()) return QString();
    QString s = queue.front();
    queue.pop_front();
    return s;
  }
};

}  // namespace shelfy::test
