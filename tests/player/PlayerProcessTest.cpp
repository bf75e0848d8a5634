// museum-player as a person runs it: its options, a visit through a pipe, and the console at a terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PlayerProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files. The player runs in "work", beside its data folder and not inside it.
    dir = fs::temp_directory_path() /
          ("player-process-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  struct Outcome {
    int code;
    std::string output;  // standard output and error
  };

  // Runs the player in dir/work with `args`, standard input from `input` (a pipe, not a terminal).
  Outcome Run(const std::string& args, const std::string& input = "") {
    // The temporary stream closes at the end of the statement, so the input is on disk before the
    // shell opens it.
    std::ofstream(dir / "in.txt") << input;
    // The error stream is sent to the same file as standard output, so a test can check how log
    // lines and echoes follow each other. The quotes keep paths with spaces whole.
    const std::string cmd = "cd '" + (dir / "work").string() + "' && '" MUSEUM_PLAYER_EXE "' " + args + " < '" +
                            (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The value from system() is a wait status, not an exit code. An end by a signal gives -1,
    // which no expected code equals.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  }

  std::string Data() const { return "--data '" + (dir / "data").string() + "'"; }

  fs::path dir;
};

TEST_F(PlayerProcess, StartUpOptionsThatCannotBeCarriedOutExitWithTheirReason) {
  fs::create_directories(dir / "visits");
  // A plain file where --data needs a folder; "visits" above is the reverse, a folder where
  // --script needs a file.
  std::ofstream(dir / "plain-file") << "x";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--scene Nowhere", "museum-player: no scene named 'Nowhere'; the scenes are:"},
      {"--script '" + (dir / "visits").string() + "'", "is a folder, not a file"},
      {"--script '" + (dir / "no.visit").string() + "'", "cannot read scenario"},
      {"--content '" + (dir / "nothing").string() + "'", "content folder"},
      {"--data '" + (dir / "plain-file").string() + "'", "cannot make the folder"},
      // --fresh never empties a folder that holds the one the player runs in.
      {"--fresh --data '" + dir.string() + "'", "--fresh would remove '" + dir.string() + "': it holds the current folder"},
  };
  for (auto& c : cases) {
    // A case without its own --data gets the test's folder. The piped command would succeed, so a
    // player that ignored the bad option would print "visit passed", which is ruled out below.
    Outcome o = Run((c.args.find("--data") == std::string::npos ? Data() + " " : "") + c.args, "wait 1\n");
    // Code 2 stands for a start that failed; a visit that fails on a command ends with 1.
    EXPECT_EQ(o.code, 2) << c.args << "\n" << o.output;
    EXPECT_NE(o.output.find(c.message), std::string::npos) << c.args << "\n" << o.output;
    EXPECT_EQ(o.output.find("visit passed"), std::string::npos) << c.args;
  }
  EXPECT_TRUE(fs::is_directory(dir / "work")) << "--fresh removed the folder it runs in";
}

TEST_F(PlayerProcess, VersionAndHelpSayWhatThePlayerIs) {
  Outcome v = Run("--version");
  EXPECT_EQ(v.code, 0);
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(v.output.rfind("museum-player 1.", 0), 0u) << v.output;
  Outcome h = Run("--help");
  EXPECT_EQ(h.code, 0);
  for (const char* s : {"--script", "--version", "type help", "command table", "expect-log", "allow-log"})
    EXPECT_NE(h.output.find(s), std::string::npos) << s << "\n" << h.output;
}

// Commands from a pipe are a visit: echoed with the game time, ended at the first failure.
TEST_F(PlayerProcess, APipedVisitEchoesItsCommandsAndStopsAtTheFirstFailure) {
  Outcome ok = Run(Data() + " --scene PlayerCheck",
                   "expect-scene PlayerCheck 1\nwait 0.5\nclick Canvas/Add\nexpect-text Canvas/Counter 1\n");
  EXPECT_EQ(ok.code, 0) << ok.output;
  EXPECT_NE(ok.output.find("> [0.00 s] 1: expect-scene PlayerCheck 1\n"), std::string::npos) << ok.output;
  // The log line of the click must stand between its echo and the next one, so a reader can tell
  // which command caused it.
  EXPECT_NE(ok.output.find("s] 3: click Canvas/Add\n[info] check: add 1\n> ["), std::string::npos) << ok.output;
  EXPECT_NE(ok.output.find("visit passed: 4 commands run, 0."), std::string::npos) << ok.output;
  Outcome bad = Run(Data() + " --scene PlayerCheck", "expect-scene PlayerCheck 1\nclik Canvas/Add\nclick Canvas/Add\n");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.output.find("FAILED line 2: clik Canvas/Add"), std::string::npos) << bad.output;
  EXPECT_EQ(bad.output.find("3: click"), std::string::npos) << bad.output;
}

// A person at a terminal: a typo and a failed expectation are reported and the session goes on.
class Terminal {
 public:
  // forkpty gives the child a pseudo-terminal as its standard streams, which is what makes the
  // player open its console. The parent keeps the other end in fd_.
  explicit Terminal(const std::vector<std::string>& args) {
    pid_ = ::forkpty(&fd_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      // execv wants a list of pointers closed by a null and does not change the strings. If it
      // fails, _exit ends the child at once, so that no second copy of the test program runs on.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Terminal() {
    // A child that was already waited for must not be signalled: its process id may belong to
    // another process by then.
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool started() const { return pid_ > 0; }
  void Type(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Reads until `text` shows after what was read before (at most 30 s); true when it did.
  bool WaitFor(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The search covers all text since the last match and not just the newest read, so a text
    // split over two reads is found.
    while (screen_.find(text, from_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd p{fd_, POLLIN, 0};
      // The short poll lets the loop look at the deadline while the player is silent.
      if (::poll(&p, 1, 200) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      // The read fails or gives nothing once the player has closed its side, so a player that died
      // ends the wait early.
      if (n <= 0) return false;
      screen_.append(buf, static_cast<std::size_t>(n));
    }
    // Moves behind the match, so the next wait needs new output; otherwise an old prompt would
    // satisfy it.
    from_ = screen_.find(text, from_) + text.size();
    return true;
  }
  // Blocks until the player ends, so it belongs after "quit". Setting waited_ tells the destructor
  // that the process is gone.
  int Exit() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& screen() const { return screen_; }

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
  std::string screen_;
  std::size_t from_ = 0;
};

TEST_F(PlayerProcess, TheConsoleSurvivesATypoAndAFailedExpectation) {
  Terminal t({MUSEUM_PLAYER_EXE, "--scene", "PlayerCheck", "--data", (dir / "data").string()});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.WaitFor("type help for the commands")) << t.screen();
  // The first prompt comes before the scene is loaded and still names Untitled; the expect-scene
  // typed next waits for the load.
  ASSERT_TRUE(t.WaitFor("[0.00 s Untitled]> ")) << t.screen();
  t.Type("expect-scene PlayerCheck 1");
  ASSERT_TRUE(t.WaitFor(" PlayerCheck]> ")) << t.screen();
  t.Type("help");
  ASSERT_TRUE(t.WaitFor("expect-missing PATH [SECONDS]")) << t.screen();
  t.Type("clik Canvas/Add");
  ASSERT_TRUE(t.WaitFor("unknown command 'clik' (help lists the commands)")) << t.screen();
  ASSERT_TRUE(t.WaitFor("]> ")) << t.screen();
  t.Type("expect-text Canvas/Counter 5 0.5");
  ASSERT_TRUE(t.WaitFor("FAILED line 4: expect-text Canvas/Counter 5 0.5\r\n  text is \"0\", expected \"5\"")) << t.screen();
  ASSERT_TRUE(t.WaitFor(" PlayerCheck]> ")) << t.screen();
  t.Type("click Canvas/Add");
  ASSERT_TRUE(t.WaitFor("check: add 1")) << t.screen();
  t.Type("expect-text Canvas/Counter 1");
  ASSERT_TRUE(t.WaitFor(" PlayerCheck]> ")) << t.screen();
  // The prompt returns after a failure too, so only the missing FAILED text shows that the sixth
  // line passed.
  EXPECT_EQ(t.screen().find("FAILED line 6"), std::string::npos) << t.screen();
  t.Type("quit");
  // The count takes in help, the typo and quit itself; the typo and the first expect-text are the
  // two failures.
  ASSERT_TRUE(t.WaitFor("session ended: 7 commands run, 2 failed")) << t.screen();
  EXPECT_EQ(t.Exit(), 1) << "a session with failures does not end as a success";
  // The console does not repeat what the person typed as a visit does.
  EXPECT_EQ(t.screen().find("> [0.00 s] "), std::string::npos) << t.screen();
}

}  // namespace
