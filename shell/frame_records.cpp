// The frame's records commands: problem files and high scores, which the
// view's records carry out.
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

#include "main_frame.h"
#include "problem_code.h"
#include "shelfy_view.h"

namespace shelfy {

void CMainFrame::OnOpenProblem() { m_view->Records().OpenCommand(); }

void CMainFrame::OnStartFromCode() { m_view->Records().StartFromCodeCommand(); }

void CMainFrame::OnCopyProblemCode() {
  const std::optional<CellArray> cells = m_view->Records().ArrangementToShare();
  if (!cells) return;
  // The code would name a board no problem holds.
  if (std::any_of(cells->begin(), cells->end(), [](int v) { return v > 6; })) {
    m_view->SetStatusText("高さ7以上に積まれた本があるため、問題コードにできません");
    return;
  }
  const std::string code = EncodeProblemCode(*cells);
  if (code.empty()) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(code));
  m_view->SetStatusText("問題コードをコピーしました：" + code);
}

void CMainFrame::OnCloseProblem() { m_view->Records().CloseCommand(); }

void CMainFrame::OnSaveProblem() { m_view->Records().SaveCommand(); }

void CMainFrame::OnSaveProblemAs() { m_view->Records().SaveAsCommand(); }

void CMainFrame::OnHighScores() { m_view->Records().HiScoreCommand(); }

void CMainFrame::OnClearHighScores() { m_view->Records().ClearHiScoresCommand(); }

}  // namespace shelfy
