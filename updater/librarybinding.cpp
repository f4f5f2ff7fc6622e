// drevan reaches every operation of its update modules but the constructors through the modules'
// virtual tables, which lie inside pallix.dll, and a call through a virtual table names nothing to
// the linker. Here each operation those tables hold is named once, so that drevan imports every one
// of them by name and the system loader refuses to start it beside a pallix.dll that lacks one (a
// library of another version), instead of that library failing at the first call. Nothing here runs.
#include <pallix.h>

namespace {

// Derived only to reach the protected operations; never made.
template <class Module>
struct LibraryOperations : Module {
  static void Name(void* module) {
    LibraryOperations* self = static_cast<LibraryOperations*>(module);
    self->Module::Connect(nullptr, 0, nullptr, nullptr);
    self->Module::Connect();
    self->Module::Disconnect();
    self->Module::StartUpdate(nullptr, nullptr);
    self->Module::DoUpdateFiles(nullptr);
    self->Module::DownloadFile(nullptr, nullptr);
    self->Module::SetLastErrorMsg(0, 0, nullptr);
    self->Module::GetLastErrorMsg();
    self->Module::GetLastErrorCode();
    self->Module::LoadConfig(nullptr);
    self->Module::SaveConfig(nullptr);
    self->Module::CheckVersion(nullptr);
    self->Module::UpdateRun(nullptr);
    self->Module::~Module();
  }
};

__attribute__((used)) void (*const kImportedOperations[])(void*) = {
    &LibraryOperations<CKVFtpUpdateModule>::Name,
    &LibraryOperations<CKVHttpUpdateModule>::Name,
};

}  // namespace
