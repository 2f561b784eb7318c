// The main window as the player sees it, on a board that replays: fixture
// pictures, seed 7, scripted answers. MakeFrame, then set up what the test
// needs before the first game, then ShowSettled.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include <memory>

#include "main_frame.h"
#include "picture_sets.h"
#include "support/fixture_pictures.h"
#include "support/scripted_asker.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy::test {

class ShownFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ClearSettings();
  }
  void TearDown() override { m_frame.reset(); }

  void MakeFrame(const QStringList& arguments = {QStringLiteral("shelfy")}) {
    m_frame = std::make_unique<CMainFrame>(m_sets, arguments);
    m_frame->SetAsker(&m_asker);
    UseFixtures(View().Design());
    View().Generator().Seed(7);
  }
  // Starts the first game and waits until the window is on screen (and has
  // the keyboard focus, for tests that type) and nothing is left to resolve.
  enum class Wait { Exposed, Active };
  void ShowSettled(Wait wait = Wait::Exposed) {
    m_frame->InitialUpdate();
    m_frame->show();
    if (wait == Wait::Active) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    } else {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    ASSERT_TRUE(WaitSettled(View()));
  }

  CShelfyView& View() { return m_frame->View(); }

  PictureSets m_sets;
  ScriptedAsker m_asker;
  std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace shelfy::test
