// The notice that progress is not being saved: said once on screen when the
// stores of the settings begin to fail, in the player's language, and not
// again while they go on failing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "control/probes.hpp"
#include "core/legible.hpp"
#include "core/settings.hpp"
#include "platform/files/file_storage.hpp"

namespace cl::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEnglish = "Progress is not being saved";

// The notice of the last frame, the text itself: drawn last, over its
// shadow and halo. Null when it is not drawn.
const DrawCommand* notice(const Game& g, const std::string& text = kEnglish) {
  const DrawCommand* last = nullptr;
  for (const DrawCommand& c : g.draw.commands())
    if (c.kind == DrawKind::text && c.text == text) last = &c;
  return last;
}

// Frames on which the notice is drawn from now on, until it has been gone
// for a second.
int frames_shown(Harness& h) {
  int shown = 0, gone = 0;
  while (gone < 60) {
    h.tick();
    if (notice(h.g())) {
      ++shown;
      gone = 0;
    } else {
      ++gone;
    }
  }
  return shown;
}

TEST(SaveNotice, SaidOnceWhenTheStoresBeginToFail) {
  ProbedGame h;
  h.start();
  h.run(40);
  save_settings(h.g());
  EXPECT_EQ(frames_shown(h), 0) << "nothing while the stores work";

  h.storage.fail = true;
  save_settings(h.g());
  h.tick();
  const DrawCommand* n = notice(h.g());
  ASSERT_NE(n, nullptr) << "shown on the frame after the failed save";
  EXPECT_EQ(n->colour, h.s().colour) << "in the rainbow, as the game's texts";
  EXPECT_GT(n->y, H * 0.9) << "low, under the shoot buttons";
  EXPECT_LT(n->y, H);
  EXPECT_LE(n->yscale, 1);
  const int shown = 1 + frames_shown(h);
  EXPECT_GE(shown, 3 * 60);
  EXPECT_LE(shown, 6 * 60);

  // Not again while the stores go on failing, whichever write it is.
  save_settings(h.g());
  save_setting(h.g(), "scr_num", 1);
  keep_glintras(h.g());
  h.s().glintras += 1;
  keep_glintras(h.g());
  EXPECT_EQ(frames_shown(h), 0);

  // A store that works, then one that fails: said again.
  h.storage.fail = false;
  save_settings(h.g());
  EXPECT_EQ(frames_shown(h), 0);
  h.storage.fail = true;
  save_setting(h.g(), "scr_num", 2);
  EXPECT_GT(frames_shown(h), 0);
}

TEST(SaveNotice, InThePlayersLanguage) {
  const std::pair<double, const char*> cases[] = {
      {0, kEnglish},
      {1, "Progression non sauvegardee"},
      {2, "Fortschritt wird nicht gespeichert"},
      {3, "El progreso no se guarda"},
      {4, "O progresso nao esta sendo salvo"},
      {5, "I progressi non vengono salvati"},
      {9, kEnglish},  // no such language
      {2.5, kEnglish},
  };
  for (const auto& [language, text] : cases) {
    SCOPED_TRACE(language);
    ProbedGame h;
    h.set_file("language", format_real(language));
    h.start();
    h.run(40);
    h.storage.fail = true;
    save_settings(h.g());
    h.tick();
    EXPECT_NE(notice(h.g(), text), nullptr);
  }
}

// The settings file on disk where it cannot be stored: the notice comes with
// the first save.
TEST(SaveNotice, ShownWhenTheFolderCannotBeWritten) {
  const fs::path dir = fs::temp_directory_path() / ("cl_notice_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::function<fs::path()> folder;  // the settings folder, made unwritable
    bool needs_non_root;
  };
  const Case cases[] = {
      {"a read-only folder",
       [&] {
         fs::create_directories(dir / "ro");
         fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return dir / "ro";
       },
       true},
      {"a file where the folder should be",
       [&] {
         std::ofstream(dir / "file") << "x";
         return dir / "file" / "sub";
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) continue;  // root writes anywhere
    NullAudio audio;
    HeadlessSystem system;
    FileStorage storage(c.folder().string());
    Game game(register_kinds, audio, storage, system);
    game.start(false);
    for (int i = 0; i < 40; ++i) game.tick();
    save_settings(game);
    game.tick();
    EXPECT_NE(notice(game), nullptr);
  }
  std::error_code ec;
  fs::permissions(dir / "ro", fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cl::test
