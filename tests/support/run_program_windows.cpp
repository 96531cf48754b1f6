// Windows: the program is started with CreateProcessW, its output read from two pipes by two
// threads while the test waits for it with a time limit.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>

#include "platform/os/utf16.h"
#include "support/quoted_argument_windows.h"
#include "support/run_program.h"

namespace {

// Pipes are made inheritable only while one program is being started, so that a program
// started on another thread at the same time does not keep them open.
std::mutex g_start;

void Drain(HANDLE pipe, std::string* sink) {
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got > 0) sink->append(buf, got);
}

}  // namespace

struct StartedProgram::Child {
  DWORD start_error = 0;  // why the program could not be started
  HANDLE process = nullptr;
  HANDLE thread = nullptr;  // the program's first thread, where it runs
  HANDLE out = nullptr, err = nullptr;
  bool killed = false;
};

StartedProgram::StartedProgram(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& work_dir, const RunOptions& options)
    : child_(std::make_unique<Child>()) {
  // Running as another user needs a password on Windows; the tests that want it skip there.
  if (options.as_user >= 0) return;
  std::wstring command = QuotedArgument(Utf16(exe));
  for (const std::string& a : args) command += L" " + QuotedArgument(Utf16(a));

  std::lock_guard<std::mutex> lock(g_start);
  // Nor does it get the test's own output: a program left running would keep the reader of
  // that (ctest) waiting.
  static const bool own_output_kept = [] {
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
      SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, 0);
    return true;
  }();
  (void)own_output_kept;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out_read, out_write, err_read, err_write;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) return;
  if (!CreatePipe(&err_read, &err_write, &inherit, 0)) {
    CloseHandle(out_read);
    CloseHandle(out_write);
    return;
  }
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = null_in;
  si.hStdOutput = out_write;
  si.hStdError = err_write;
  PROCESS_INFORMATION pi{};
  const std::wstring dir = Utf16(work_dir);
  const std::wstring app = Utf16(exe);
  // Under wine a start now and then fails for no reason of its own; it is tried again.
  for (int attempt = 0; attempt < 5 && !child_->process; ++attempt) {
    if (attempt > 0) Sleep(50);
    if (CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       dir.empty() ? nullptr : dir.c_str(), &si, &pi)) {
      child_->thread = pi.hThread;
      child_->process = pi.hProcess;
    } else {
      child_->start_error = GetLastError();
    }
  }
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (null_in != INVALID_HANDLE_VALUE) CloseHandle(null_in);
  if (!child_->process) {
    CloseHandle(out_read);
    CloseHandle(err_read);
    return;
  }
  child_->out = out_read;
  child_->err = err_read;
  if (options.stdout_closed) {
    CloseHandle(child_->out);
    child_->out = nullptr;
  }
}

StartedProgram::~StartedProgram() {
  Child& c = *child_;
  if (c.process) {
    if (WaitForSingleObject(c.process, 0) != WAIT_OBJECT_0) {
      TerminateProcess(c.process, 1);
      WaitForSingleObject(c.process, INFINITE);
    }
    CloseHandle(c.process);
    CloseHandle(c.thread);
  }
  if (c.out) CloseHandle(c.out);
  if (c.err) CloseHandle(c.err);
}

bool StartedProgram::Running() {
  return child_->process && WaitForSingleObject(child_->process, 0) == WAIT_TIMEOUT;
}

void StartedProgram::Pause() {
  if (Running()) SuspendThread(child_->thread);
}

void StartedProgram::Resume() {
  if (child_->thread) ResumeThread(child_->thread);
}

RunResult StartedProgram::Wait(int timeout_s) {
  RunResult result;
  Child& c = *child_;
  if (!c.process) {
    result.err = "cannot start the program: error " + std::to_string(c.start_error) + "\n";
    return result;
  }
  std::thread out_reader, err_reader;
  if (c.out) out_reader = std::thread(Drain, c.out, &result.out);
  if (c.err) err_reader = std::thread(Drain, c.err, &result.err);
  if (WaitForSingleObject(c.process, static_cast<DWORD>(timeout_s) * 1000) != WAIT_OBJECT_0) {
    TerminateProcess(c.process, 1);
    WaitForSingleObject(c.process, INFINITE);
    c.killed = true;
  }
  // The pipes end with the program.
  if (out_reader.joinable()) out_reader.join();
  if (err_reader.joinable()) err_reader.join();
  DWORD code = 0;
  if (!c.killed && GetExitCodeProcess(c.process, &code)) result.exit_code = static_cast<int>(code);
  return result;
}
