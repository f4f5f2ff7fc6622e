#include "drevanprocess.h"

#include <stdexcept>
#include <vector>

#include "windriver.h"

namespace drevantest {

namespace {

std::vector<DWORD> IdsIn(HANDLE job) {
  struct {
    JOBOBJECT_BASIC_PROCESS_ID_LIST list;
    ULONG_PTR more[255];
  } ids{};
  if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
    throw std::runtime_error("the job of drevan's programs cannot be read");
  return std::vector<DWORD>(ids.list.ProcessIdList, ids.list.ProcessIdList + ids.list.NumberOfProcessIdsInList);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && lstrcmpiA(text.c_str() + text.size() - end.size(), end.c_str()) == 0 &&
         (text.size() == end.size() || text[text.size() - end.size() - 1] == '\\');
}

}  // namespace

DrevanProcess::DrevanProcess(const std::string& commandLine, const std::string& workDir)
    : DebuggedProcess(commandLine, workDir) {
  // drevan shows a window or a box before it can end or start anything, so its id still names it here;
  // that it still runs once the handle is open proves the handle is drevan's.
  process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                         pid());
  job_ = CreateJobObjectA(nullptr, nullptr);
  if (!process_ || !job_ || !running() || !AssignProcessToJobObject(job_, process_)) {
    const DWORD error = GetLastError();
    if (process_) CloseHandle(process_);
    if (job_) CloseHandle(job_);
    terminate();
    throw std::runtime_error("drevan could not be held by a handle and a job (error " + std::to_string(error) + ")");
  }
}

DrevanProcess::~DrevanProcess() {
  CloseHandle(job_);
  CloseHandle(process_);
}

bool DrevanProcess::anyRunning(const std::string& programFile) const {
  for (DWORD id : IdsIn(job_)) {
    // The id was listed while its process ran in the job; a handle to a process still in the job is that one.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
    if (!process) continue;
    BOOL inJob = FALSE;
    char path[MAX_PATH];
    DWORD size = sizeof path;
    const bool counts = IsProcessInJob(process, job_, &inJob) && inJob &&
                        WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
                        QueryFullProcessImageNameA(process, 0, path, &size) && EndsWith(path, programFile);
    CloseHandle(process);
    if (counts) return true;
  }
  return false;
}

bool DrevanProcess::waitForEndOf(const std::string& programFile, DWORD timeoutMs) const {
  return windriver::WaitUntil([&] { return !anyRunning(programFile); }, static_cast<int>(timeoutMs));
}

}  // namespace drevantest
