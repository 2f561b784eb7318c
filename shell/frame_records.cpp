// The frame's records commands: problem files and high scores, which the
// view's records carry out.
#include "main_frame.h"
#include "shelfy_view.h"

namespace shelfy {

void CMainFrame::OnOpenProblem() { m_view->Records().OpenCommand(); }

void CMainFrame::OnCloseProblem() { m_view->Records().CloseCommand(); }

void CMainFrame::OnSaveProblem() { m_view->Records().SaveCommand(); }

void CMainFrame::OnSaveProblemAs() { m_view->Records().SaveAsCommand(); }

void CMainFrame::OnHighScores() { m_view->Records().HiScoreCommand(); }

void CMainFrame::OnClearHighScores() { m_view->Records().ClearHiScoresCommand(); }

}  // namespace shelfy
