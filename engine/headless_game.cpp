/*
 * Runs the game without a window by acting as its host and recording what the engine reports. Each
 * player action calls the engine and then paints once if a repaint was asked for, which closes the
 * handshake that animation steps wait on. Time passes only through Tick, so after a move Settle
 * has to run the ticks that carry it out. ToJson writes the position, scores and last status text
 * on one line.
 */
#include "headless_game.h"

#include <sstream>

namespace shelfy {

HeadlessGame::HeadlessGame(std::uint32_t seed) : m_random(seed), m_game(*this, m_random) {
  Attach(m_game);
  // The driver plays normal mode unless told otherwise.
  m_game.SetBeginnerMode(false);
}

void HeadlessGame::StartGameTimer(TickPeriod period) {
  m_timerRunning = true;
  m_timerPeriod = period;
}

void HeadlessGame::StopGameTimer() { m_timerRunning = false; }

void HeadlessGame::RequestRepaintCells(std::span<const CellLevel> boxes) {
  m_repaintBoxes.insert(m_repaintBoxes.end(), boxes.begin(), boxes.end());
}

void HeadlessGame::RequestRepaintCharacter() {
  m_characterRepaint = true;
  ++m_characterRepaints;
}

void HeadlessGame::RequestRepaintAll() { m_fullRepaint = true; }

void HeadlessGame::RepaintNow() { Paint(); }

bool HeadlessGame::AskYesNo(const std::string& question) {
  m_questions.push_back(question);
  return m_answerYes;
}

// The requests are cleared before the base class paints, so one raised while the paint is being
// closed is kept for the next paint.
void HeadlessGame::Paint() {
  m_repaintBoxes.clear();
  m_characterRepaint = false;
  m_fullRepaint = false;
  NullHost::RepaintNow();
}

void HeadlessGame::PaintIfRequested() {
  if (!m_repaintBoxes.empty() || m_characterRepaint || m_fullRepaint) Paint();
}

bool HeadlessGame::NewGame() {
  const bool started = m_game.StartGame(StartQuestion::kAsk, StartLayout::kGenerate);
  // A refused start leaves the result of the last finished game in place.
  if (started) m_finished.reset();
  PaintIfRequested();
  return started;
}

bool HeadlessGame::Load(const CellArray& heights) {
  const bool ok = m_game.StartLoadedGame(heights, FlatTarget(heights));
  if (ok) m_finished.reset();
  PaintIfRequested();
  return ok;
}

void HeadlessGame::Click(const std::vector<CellPos>& cells) {
  std::vector<Hit> hits;
  for (const CellPos& c : cells) {
    // A hit level is the size of the height without its sign: a cell holding -3 is hit at level 3.
    const int v = State().m_heights[CellIndex(c)];
    hits.push_back(Hit{c.row, c.col, v < 0 ? -v : v});
  }
  m_game.ClickBoard(hits);
  PaintIfRequested();
}

void HeadlessGame::RightClick() {
  m_game.RightClick();
  PaintIfRequested();
}

void HeadlessGame::Undo() {
  if (m_game.UndoEnabled()) m_game.UndoCommand();
  PaintIfRequested();
}

void HeadlessGame::Hint() {
  const bool enabled = State().InPlay() && !State().m_editMode;
  if (enabled) m_game.ToggleHint();
  PaintIfRequested();
}

void HeadlessGame::Enter() {
  m_game.SkipCollapse();
  PaintIfRequested();
}

void HeadlessGame::Tick() {
  if (!m_timerRunning) return;
  m_game.GameTick();
  PaintIfRequested();
}

bool HeadlessGame::Settled() const { return m_game.Settled(); }

bool HeadlessGame::Settle(int maxTicks) {
  for (int i = 0; i < maxTicks; ++i) {
    if (Settled()) return true;
    // With the timer stopped no further tick can change anything, so waiting out maxTicks would be
    // pointless.
    if (!m_timerRunning) return Settled();
    Tick();
  }
  // Asked once more because the last allowed tick may have settled the game.
  return Settled();
}

namespace {

void AppendArray(std::ostringstream& out, const CellArray& a) {
  out << '[';
  for (int i = 0; i < kCellCount; ++i) out << (i ? "," : "") << a[i];
  out << ']';
}

void AppendString(std::ostringstream& out, const std::string& s) {
  out << '"';
  // Read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall into the
  // control character branch. They pass through unchanged.
  for (unsigned char ch : s) {
    switch (ch) {
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '\n': out << "\\n"; break;
      case '\r': out << "\\r"; break;
      case '\t': out << "\\t"; break;
      default:
        if (ch < 0x20) {
          static const char* hex = "0123456789abcdef";
          out << "\\u00" << hex[ch >> 4] << hex[ch & 15];
        } else {
          out << static_cast<char>(ch);
        }
    }
  }
  out << '"';
}

}  // namespace

std::string HeadlessGame::ToJson() const {
  const BoardState& s = State();
  std::ostringstream out;
  out << "{\"phase\":" << s.m_phase << ",\"heights\":";
  AppendArray(out, s.m_heights);
  out << ",\"target\":";
  AppendArray(out, s.m_target);
  out << ",\"books\":[";
  for (int i = 0; i < kCellCount; ++i) {
    out << (i ? "," : "") << '[';
    // A negative height runs no round, so such a cell gets an empty list.
    for (int b = 0; b < s.m_heights[i]; ++b) out << (b ? "," : "") << s.m_books[i][b];
    out << ']';
  }
  out << "],\"sel\":[" << s.m_selRow << ',' << s.m_selCol << ']';
  out << ",\"flat_score\":" << s.m_flatScore << ",\"chain_score\":" << s.m_chainScore
      << ",\"score\":" << s.Score() << ",\"chain\":" << s.m_chain << ",\"max_chain\":" << s.m_maxChain
      << ",\"deviation\":" << s.m_deviation << ",\"best_deviation\":" << s.m_bestDeviation
      << ",\"undo\":" << (m_game.UndoEnabled() ? 1 : 0) << ",\"hint_marks\":[";
  // Widened to int so that a mark prints as a number and not as a character.
  for (int i = 0; i < kCellCount; ++i) out << (i ? "," : "") << int{s.m_hintMarks[i]};
  out << "],\"status\":";
  AppendString(out, m_status);
  out << ",\"pillar_state\":" << s.m_pillarMoveState << ",\"finished\":";
  if (m_finished) {
    out << "{\"score\":" << m_finished->score << ",\"chain\":" << m_finished->chain << '}';
  } else {
    out << "null";
  }
  out << '}';
  return out.str();
}

}  // namespace shelfy
