#pragma once
// A print server of a test's own: a real cupsd that listens only on a socket in a private
// folder (no network port, no browsing) and prints only into files there, so a print test never
// reaches this machine's printers and sees exactly what a queue received.
//
//   testsupport::PrivatePrintServer server;
//   server.Start();
//   server.AddQueue("LabQueue", /*makeDefault=*/true);
//   server.Submit("LabQueue", "/some/file.pdf", {"-n", "2"});
//   auto jobs = server.WaitForJobs("LabQueue", 1);   // jobs[0].document, jobs[0].copies, ...
//
// The program under test finds the server through CUPS_SERVER, which libcups reads once, on its
// first use: a test main calls UseForThisProcess() before anything prints (Qt's print support
// included) and later builds the server on the folder it returned.
//
// The fixture drives the server only through the command-line tools, always with "-h <socket>"
// (and CUPS_SERVER set to the socket in their environment besides). Each queue is a raw queue
// (no driver) whose device is the "jobfile" backend written into the folder: it stores each
// job's document as <folder>/jobs/<queue>/job-<id>.data, exactly as the client sent it, and a
// description (title, copies, options, user) as job-<id>.info.
//
// As root, cupsd runs the backend as root only when it is root's and has no group or other
// permissions (0700), and it takes over the ownership and modes of the folders it uses (group
// lp); as another account, cupsd and the backend run as that account. Every failure throws
// std::runtime_error with the command's output and the end of cupsd's log.
//
// cupsd ends with the thread that started it (PR_SET_PDEATHSIG), so that a test that crashes
// leaves no scheduler behind: start it from the test's own thread, not from a short-lived one.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "PrivateTempFolder.h"

extern char** environ;

namespace testsupport {

namespace printserver_detail {

inline std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteWholeFile(const std::filesystem::path& file, const std::string& text, mode_t mode) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
  }
  if (::chmod(file.c_str(), mode) != 0) throw std::runtime_error("cannot set the mode of " + file.string());
}

// A folder with exactly `mode`, whatever the umask.
inline void MakeFolder(const std::filesystem::path& folder, mode_t mode) {
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot make " + folder.string() + ": " + std::strerror(errno));
  if (::chmod(folder.c_str(), mode) != 0)
    throw std::runtime_error("cannot set the mode of " + folder.string() + ": " + std::strerror(errno));
}

// The last `count` lines of `text`.
inline std::string LastLines(const std::string& text, std::size_t count) {
  std::size_t start = text.size();
  if (start > 0 && text[start - 1] == '\n') --start;
  for (std::size_t lines = 0; start > 0; --start)
    if (text[start - 1] == '\n' && ++lines == count) break;
  return text.substr(start);
}

// Unix socket paths hold at most 107 bytes.
inline void CheckSocketPath(const std::filesystem::path& socket) {
  if (socket.string().size() >= sizeof(sockaddr_un{}.sun_path))
    throw std::runtime_error("the socket path " + socket.string() +
                             " is too long for a Unix socket; use a shorter temporary folder (TMPDIR)");
}

// The tools live in /usr/sbin (lpadmin, cupsenable, ...) and /usr/bin (lp, lpstat, cancel);
// an ordinary account's PATH often lacks /usr/sbin, so they are looked up here.
inline std::string FindProgram(const std::string& name) {
  for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  throw std::runtime_error("no program " + name +
                           " on this machine (it comes with cups-daemon and cups-client; see tools/install-deps.sh)");
}

struct CStrings {
  explicit CStrings(const std::vector<std::string>& strings) {
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
  }
  std::vector<char*> pointers;
};

// Starts `program` with stdin from /dev/null and stdout and stderr into `output`. The child gets
// SIGTERM when the thread that started it ends. Throws if the program could not be started.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment, int output) {
  CStrings argv(args);
  CStrings envp(environment);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here on: the parent may have other threads.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int number : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) ::sigaction(number, &standard, nullptr);
    int error = 0;
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
      error = ECHILD;
    else if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0 ||
             ::fcntl(1, F_SETFD, 0) != 0 || ::fcntl(2, F_SETFD, 0) != 0)
      error = errno;
    else {
      ::execve(program.c_str(), argv.pointers.data(), envp.pointers.data());
      error = errno;
    }
    [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  if (nothing >= 0) ::close(nothing);
  if (pid < 0) {
    ::close(report[0]);
    throw std::runtime_error("cannot start " + program + ": fork failed");
  }
  int error = 0;
  ssize_t got;
  do got = ::read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    ::waitpid(pid, nullptr, 0);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  }
  return pid;
}

}  // namespace printserver_detail

class PrivatePrintServer {
public:
  // A job the backend wrote out completely.
  struct PrintedJob {
    int id = 0;
    std::filesystem::path file;  // job-<id>.data
    std::string document;        // its bytes: what the client sent (a raw queue converts nothing)
    std::string title;
    std::string user;
    int copies = 0;
    std::string options;  // as the backend got them: name=value ... (values with spaces quoted)

    // The value of one option in `options` ("" when it is not there).
    std::string Option(const std::string& name) const {
      std::size_t i = 0;
      while (i < options.size()) {
        while (i < options.size() && options[i] == ' ') ++i;
        std::string key, value;
        while (i < options.size() && options[i] != '=' && options[i] != ' ') key += options[i++];
        if (i < options.size() && options[i] == '=') {
          ++i;
          char quote = 0;
          for (; i < options.size() && (quote || options[i] != ' '); ++i) {
            const char c = options[i];
            if (c == '\\' && i + 1 < options.size()) value += options[++i];
            else if (!quote && (c == '\'' || c == '"')) quote = c;
            else if (quote && c == quote) quote = 0;
            else value += c;
          }
        }
        if (key == name) return value;
      }
      return {};
    }
  };

  struct CommandResult {
    int exitCode = 0;  // 128 + the signal when it was killed
    std::string output;  // stdout and stderr as they came
  };

  // In a fresh private folder of the temporary folder.
  PrivatePrintServer() : PrivatePrintServer(MakePrivateTempFolder("sarnix-cups")) {}

  // In `folder`, a folder of this account's only (mode 0700), such as UseForThisProcess made.
  explicit PrivatePrintServer(std::filesystem::path folder) : folder_(std::move(folder)) {
    struct stat info {};
    if (::stat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      throw std::runtime_error("no folder " + folder_.string() + " for the print server");
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
      throw std::runtime_error("the folder " + folder_.string() +
                               " for the print server must be this account's only (mode 0700)");
    if (folder_.string().find_first_of(" \t\n\"'\\#") != std::string::npos)
      throw std::runtime_error("the folder " + folder_.string() + " has characters cupsd.conf cannot take");
    printserver_detail::CheckSocketPath(SocketPath());
    WriteFiles();
  }

  ~PrivatePrintServer() {
    try {
      Stop();
    } catch (...) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  PrivatePrintServer(const PrivatePrintServer&) = delete;
  PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

  // Makes a fresh private folder, points CUPS_SERVER of this process at the socket a server in
  // it will listen on, and returns the folder for PrivatePrintServer(folder). libcups reads
  // CUPS_SERVER once, on first use: call this in main, before anything prints. It also drops
  // LPDEST and PRINTER, which would name a default printer of this machine.
  static std::filesystem::path UseForThisProcess() {
    std::filesystem::path folder = MakePrivateTempFolder("sarnix-cups");
    const std::filesystem::path socket = folder / "cups.sock";
    printserver_detail::CheckSocketPath(socket);
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    return folder;
  }

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path SocketPath() const { return folder_ / "cups.sock"; }
  // Where the backend writes the jobs of `queue`.
  std::filesystem::path JobsFolder(const std::string& queue) const { return folder_ / "jobs" / queue; }

  // Starts cupsd and waits until it answers; throws with its log if it does not within 20 s.
  void Start() {
    using namespace std::chrono;
    if (Running()) throw std::runtime_error("the print server in " + folder_.string() + " is already running");
    const int log = ::open((folder_ / "cupsd.out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) throw std::runtime_error("cannot open " + (folder_ / "cupsd.out").string());
    try {
      pid_ = printserver_detail::StartProgram(
          "/usr/sbin/cupsd",
          {"cupsd", "-f", "-c", (folder_ / "etc/cupsd.conf").string(), "-s", (folder_ / "etc/cups-files.conf").string()},
          Environment(), log);
    } catch (const std::exception& e) {
      ::close(log);
      throw std::runtime_error(std::string(e.what()) + " (package cups-daemon)");
    }
    ::close(log);
    const auto due = steady_clock::now() + seconds(20);
    while (!Answers()) {
      if (!Running()) throw Failure("cupsd ended before it answered (" + ending_ + ")");
      if (steady_clock::now() > due) {
        Stop();
        throw Failure("cupsd did not answer on " + SocketPath().string() + " within 20 s");
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    const CommandResult said = RunClient("lpstat", {"-r"});
    if (said.output.find("scheduler is running") == std::string::npos)
      throw Failure("cupsd took the connection but lpstat -r said:\n" + said.output);
  }

  // Ends cupsd: SIGTERM, then SIGKILL if it has not ended within 10 s (it takes some 20 ms).
  void Stop() {
    using namespace std::chrono;
    if (!Running()) return;
    ::kill(pid_, SIGTERM);
    const auto due = steady_clock::now() + seconds(10);
    while (Running() && steady_clock::now() < due) std::this_thread::sleep_for(milliseconds(10));
    if (Running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  // Whether the cupsd this server started still runs.
  bool Running() const {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == 0) return true;
    if (ended == pid_)
      ending_ = WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                  : "signal " + std::to_string(WTERMSIG(status));
    pid_ = -1;
    return false;
  }

  // A raw queue printing to JobsFolder(name), enabled and accepting jobs; the server's default
  // destination too with makeDefault.
  void AddQueue(const std::string& name, bool makeDefault = false) {
    if (name.empty() || name[0] == '.' ||
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-") != std::string::npos)
      throw std::runtime_error("the queue name \"" + name + "\" takes letters, digits, '_', '.' and '-' only");
    printserver_detail::MakeFolder(JobsFolder(name), 0700);
    Check("lpadmin", {"-p", name, "-E", "-v", "jobfile:" + JobsFolder(name).string()});
    if (makeDefault) Check("lpadmin", {"-d", name});
  }

  void RemoveQueue(const std::string& name) { Check("lpadmin", {"-x", name}); }

  // A disabled (stopped) queue takes jobs and holds them until it is enabled.
  void Disable(const std::string& name, const std::string& reason = {}) {
    Check("cupsdisable", reason.empty() ? std::vector<std::string>{name} : std::vector<std::string>{"-r", reason, name});
  }
  void Enable(const std::string& name) { Check("cupsenable", {name}); }

  // A rejecting queue refuses new jobs (lp fails) and prints those it holds.
  void Reject(const std::string& name, const std::string& reason = {}) {
    Check("cupsreject", reason.empty() ? std::vector<std::string>{name} : std::vector<std::string>{"-r", reason, name});
  }
  void Accept(const std::string& name) { Check("cupsaccept", {name}); }

  // Cancels every job not yet printed, of `name` or with "" of every queue.
  void CancelAll(const std::string& name = {}) {
    Check("cancel", name.empty() ? std::vector<std::string>{"-a"} : std::vector<std::string>{"-a", name});
  }

  // Prints `file` on `queue` with lp (lpOptions go before the file, e.g. {"-n", "2"}); the job's id.
  int Submit(const std::string& queue, const std::filesystem::path& file, const std::vector<std::string>& lpOptions = {}) {
    std::vector<std::string> args{"-d", queue};
    args.insert(args.end(), lpOptions.begin(), lpOptions.end());
    args.push_back(file.string());
    const std::string said = Check("lp", args);
    const std::string marker = "request id is " + queue + "-";
    const std::size_t at = said.find(marker);
    if (at == std::string::npos) throw Failure("lp " + file.string() + " on " + queue + " said no request id:\n" + said);
    return std::atoi(said.c_str() + at + marker.size());
  }

  // The ids of the jobs of `name` (or with "" of every queue) not yet completed, cancelled or
  // aborted: pending, held or printing.
  std::vector<int> QueuedJobs(const std::string& name = {}) const {
    const std::string said = Check("lpstat", name.empty() ? std::vector<std::string>{"-o"} : std::vector<std::string>{"-o", name});
    std::vector<int> ids;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
      const std::string first = line.substr(0, line.find(' '));
      const std::size_t dash = first.rfind('-');
      if (dash == std::string::npos || dash + 1 >= first.size() ||
          first.find_first_not_of("0123456789", dash + 1) != std::string::npos)
        continue;
      if (!name.empty() && first.compare(0, dash, name) != 0) continue;
      ids.push_back(std::atoi(first.c_str() + dash + 1));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // The jobs of `name` the backend has written out completely, by id.
  std::vector<PrintedJob> Jobs(const std::string& name) const {
    std::vector<PrintedJob> jobs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(JobsFolder(name), error)) {
      const std::string file = entry.path().filename().string();
      if (file.rfind("job-", 0) != 0 || entry.path().extension() != ".data") continue;
      PrintedJob job;
      job.id = std::atoi(file.c_str() + 4);
      job.file = entry.path();
      job.document = printserver_detail::ReadWholeFile(job.file);
      std::istringstream info(printserver_detail::ReadWholeFile(JobsFolder(name) / ("job-" + std::to_string(job.id) + ".info")));
      for (std::string line; std::getline(info, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "title") job.title = value;
        else if (key == "user") job.user = value;
        else if (key == "copies") job.copies = std::atoi(value.c_str());
        else if (key == "options") job.options = value;
      }
      jobs.push_back(std::move(job));
    }
    std::sort(jobs.begin(), jobs.end(), [](const PrintedJob& a, const PrintedJob& b) { return a.id < b.id; });
    return jobs;
  }

  // Jobs(name) once the scheduler holds none of its jobs still to print; throws with the queue's
  // state when it still does after `timeout`. The scheduler takes a job before the client that
  // sent it is answered, so after a print has returned this is every job it sent: what it does
  // not hold was never sent.
  std::vector<PrintedJob> SettledJobs(const std::string& name,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    using namespace std::chrono;
    const auto due = steady_clock::now() + timeout;
    while (!QueuedJobs(name).empty()) {
      if (!Running()) throw Failure("cupsd ended (" + ending_ + ") while waiting for the jobs of " + name);
      if (steady_clock::now() > due)
        throw Failure("the jobs of " + name + " were still queued after " + std::to_string(timeout.count()) +
                      " ms; lpstat says:\n" + RunClient("lpstat", {"-l", "-o", name}).output);
      std::this_thread::sleep_for(milliseconds(20));
    }
    return Jobs(name);
  }

  // Jobs(name) as soon as it holds at least `count` jobs; throws with the queue's state and the
  // log when it does not within `timeout`.
  std::vector<PrintedJob> WaitForJobs(const std::string& name, std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    using namespace std::chrono;
    const auto due = steady_clock::now() + timeout;
    for (;;) {
      std::vector<PrintedJob> jobs = Jobs(name);
      if (jobs.size() >= count) return jobs;
      if (!Running()) throw Failure("cupsd ended (" + ending_ + ") while waiting for the jobs of " + name);
      if (steady_clock::now() > due) {
        std::string state = RunClient("lpstat", {"-l", "-p", name}).output;
        state += RunClient("lpstat", {"-l", "-o", name}).output;
        throw Failure(std::to_string(jobs.size()) + " of " + std::to_string(count) + " jobs printed on " + name +
                      " within " + std::to_string(timeout.count()) + " ms; lpstat says:\n" + state);
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
  }

  // Runs `tool` (lp, lpstat, lpadmin, cancel, cupsenable, ...) as "tool -h <socket> args...":
  // its exit code and output, whatever they are. Throws only if it could not run or ran for
  // more than 30 s.
  CommandResult RunClient(const std::string& tool, const std::vector<std::string>& args) const {
    using namespace std::chrono;
    std::vector<std::string> argv{tool, "-h", SocketPath().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    pid_t pid;
    try {
      pid = printserver_detail::StartProgram(printserver_detail::FindProgram(tool), argv, Environment(), channel[1]);
    } catch (...) {
      ::close(channel[0]);
      ::close(channel[1]);
      throw;
    }
    ::close(channel[1]);
    CommandResult result;
    const auto due = steady_clock::now() + seconds(30);
    bool late = false;
    for (;;) {
      const auto left = duration_cast<milliseconds>(due - steady_clock::now()).count();
      if (left <= 0) {
        late = true;
        break;
      }
      pollfd ready{channel[0], POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(left));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    if (late) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (late) throw Failure(Describe(argv) + " ran for more than 30 s; it said:\n" + result.output);
    return result;
  }

  // The end of cupsd's error log and of what it wrote to stdout and stderr.
  std::string LogTail() const {
    std::string tail = "--- end of cupsd's error log ---\n" +
                       printserver_detail::LastLines(printserver_detail::ReadWholeFile(folder_ / "log/error_log"), 30);
    const std::string out = printserver_detail::ReadWholeFile(folder_ / "cupsd.out");
    if (!out.empty()) tail += "--- cupsd's own output ---\n" + printserver_detail::LastLines(out, 10);
    return tail;
  }

private:
  std::runtime_error Failure(const std::string& what) const {
    return std::runtime_error("print server in " + folder_.string() + ": " + what + "\n" + LogTail());
  }

  static std::string Describe(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& arg : argv) text += (text.empty() ? "" : " ") + arg;
    return text;
  }

  // RunClient that throws unless the tool succeeded; its output.
  std::string Check(const std::string& tool, const std::vector<std::string>& args) const {
    const CommandResult result = RunClient(tool, args);
    if (result.exitCode != 0) {
      std::vector<std::string> argv{tool, "-h", SocketPath().string()};
      argv.insert(argv.end(), args.begin(), args.end());
      throw Failure(Describe(argv) + " failed (exit code " + std::to_string(result.exitCode) + "):\n" + result.output);
    }
    return result.output;
  }

  // Whether something listens on the socket.
  bool Answers() const {
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketPath().string();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
  }

  // This process's environment for cupsd and the tools, less what could lead them elsewhere:
  // the server, configuration folder and home (client.conf, lpoptions) are the folder's own,
  // no default printer from LPDEST or PRINTER, and messages in English.
  std::vector<std::string> Environment() const {
    std::vector<std::string> environment;
    for (char** variable = environ; variable && *variable; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name.rfind("CUPS_", 0) == 0 || name.rfind("LC_", 0) == 0 || name == "LANG" || name == "LANGUAGE" ||
          name == "HOME" || name == "LPDEST" || name == "PRINTER")
        continue;
      environment.push_back(entry);
    }
    environment.push_back("CUPS_SERVER=" + SocketPath().string());
    environment.push_back("CUPS_SERVERROOT=" + (folder_ / "etc").string());
    environment.push_back("HOME=" + (folder_ / "home").string());
    environment.push_back("LC_ALL=C");
    return environment;
  }

  void WriteFiles() const {
    using printserver_detail::MakeFolder;
    using printserver_detail::WriteWholeFile;
    const std::string f = folder_.string();
    for (const char* sub : {"etc", "bin", "bin/backend", "spool", "spool/tmp", "cache", "state", "log", "jobs"})
      MakeFolder(folder_ / sub, 0755);
    MakeFolder(folder_ / "home", 0700);
    for (const char* link : {"daemon", "notifier"}) {
      const std::filesystem::path at = folder_ / "bin" / link;
      std::error_code ignored;
      std::filesystem::remove(at, ignored);
      std::filesystem::create_symlink(std::filesystem::path("/usr/lib/cups") / link, at);
    }
    WriteWholeFile(folder_ / "bin/backend/jobfile", kBackend, 0700);
    WriteWholeFile(folder_ / "etc/cupsd.conf",
                   "# A scheduler of a test's own: reached only through its socket, printing only into files.\n"
                   "Listen " + f + "/cups.sock\n"
                   "LogLevel info\n"
                   "MaxLogSize 0\n"
                   "Browsing No\n"
                   "DefaultAuthType None\n"
                   "WebInterface No\n"
                   "ErrorPolicy abort-job\n"
                   "<Location />\n"
                   "  Order allow,deny\n"
                   "  Allow all\n"
                   "</Location>\n"
                   "<Policy default>\n"
                   "  JobPrivateAccess all\n"
                   "  JobPrivateValues none\n"
                   "  SubscriptionPrivateAccess all\n"
                   "  SubscriptionPrivateValues none\n"
                   "  <Limit All>\n"
                   "    Order allow,deny\n"
                   "    Allow all\n"
                   "  </Limit>\n"
                   "</Policy>\n",
                   0644);
    // No User or Group: as root cupsd refuses "User root" and uses lp; as anyone else it runs
    // as that account.
    WriteWholeFile(folder_ / "etc/cups-files.conf",
                   "ServerRoot " + f + "/etc\n"
                   "ServerBin " + f + "/bin\n"
                   "DataDir /usr/share/cups\n"
                   "RequestRoot " + f + "/spool\n"
                   "TempDir " + f + "/spool/tmp\n"
                   "CacheDir " + f + "/cache\n"
                   "StateDir " + f + "/state\n"
                   "Printcap " + f + "/state/printcap\n"
                   "AccessLog " + f + "/log/access_log\n"
                   "ErrorLog " + f + "/log/error_log\n"
                   "PageLog " + f + "/log/page_log\n"
                   "SystemGroup root\n",
                   0644);
  }

  // The backend: with no arguments it lists its device, as every backend does; for a job
  // (job-id user title copies options [file]) it copies the document (the file, or stdin) into
  // the folder of its device URI jobfile:<folder>, under a temporary name renamed once complete,
  // after the description.
  static constexpr const char* kBackend = R"sh(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'file jobfile "Unknown" "Job files of a test"'
  exit 0
fi
if [ $# -lt 5 ] || [ $# -gt 6 ]; then
  echo 'Usage: jobfile job-id user title copies options [file]' >&2
  exit 1
fi
folder=${DEVICE_URI#jobfile:}
case $folder in
  /*) ;;
  *) echo "ERROR: the device URI $DEVICE_URI names no folder" >&2; exit 1 ;;
esac
mkdir -p "$folder" || { echo "ERROR: cannot make $folder" >&2; exit 1; }
part="$folder/.job-$1.part"
if [ $# -eq 6 ]; then cat -- "$6" >"$part"; else cat >"$part"; fi || { echo "ERROR: cannot write $part" >&2; exit 1; }
oneline() { printf '%s' "$1" | tr '\n\r' '  '; }
{
  printf 'title=%s\n' "$(oneline "$3")"
  printf 'user=%s\n' "$(oneline "$2")"
  printf 'copies=%s\n' "$4"
  printf 'options=%s\n' "$(oneline "$5")"
} >"$folder/.job-$1.info" &&
  mv "$folder/.job-$1.info" "$folder/job-$1.info" &&
  mv "$part" "$folder/job-$1.data" || { echo "ERROR: cannot store job $1 in $folder" >&2; exit 1; }
exit 0
)sh";

  std::filesystem::path folder_;
  mutable pid_t pid_ = -1;
  mutable std::string ending_ = "not started";  // how cupsd ended
};

}  // namespace testsupport
