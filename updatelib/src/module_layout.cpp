// The exported module classes keep the layout of the public header: a program built against it may
// make modules itself (by value, or deriving its own), and this library then works inside memory that
// the program laid out. The release build (32 bits) ships; the test build (64 bits) is held to the
// same member list.
#include <stddef.h>

#include "pallix.h"

namespace {

// GCC warns about offsetof on classes with virtual functions, whose layout the language leaves to the
// compiler; for single inheritance without virtual bases this compiler's layout is fixed, and it is the
// one programs built against the header get.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

template <class Module>
struct LayoutOf : Module {
  static constexpr size_t serverPort = offsetof(LayoutOf, m_nServerPort);
  static constexpr size_t protocol = offsetof(LayoutOf, m_nProtocol);
  static constexpr size_t workerThread = offsetof(LayoutOf, m_hWorkerThread);
  static constexpr size_t newVersions = offsetof(LayoutOf, m_NewVersions);
  static constexpr size_t fileInfo = offsetof(LayoutOf, m_FileInfo);
  static constexpr size_t callback = offsetof(LayoutOf, m_pfnCallback);
  static constexpr size_t lastErrorMsg = offsetof(LayoutOf, m_szLastErrorMsg);
  static constexpr size_t internet = offsetof(LayoutOf, m_hInternet);
  static constexpr size_t cancelRequest = offsetof(LayoutOf, m_bCancelRequest);
  static constexpr size_t lastErrorLock = offsetof(LayoutOf, m_csLastError);
};

template <class Module>
struct TransportLayoutOf : LayoutOf<Module> {
  static constexpr size_t connection = offsetof(TransportLayoutOf, m_hConnection);
  static constexpr size_t transferBuffer = offsetof(TransportLayoutOf, m_TransferBuffer);
};

#pragma GCC diagnostic pop

using Base = LayoutOf<CKVUpdateModule>;
using Ftp = TransportLayoutOf<CKVFtpUpdateModule>;
using Http = TransportLayoutOf<CKVHttpUpdateModule>;

#if defined(_WIN64)
// The table pointer, then the members in the header's order.
static_assert(Base::serverPort == 268, "CKVUpdateModule layout");
static_assert(Base::protocol == 1052, "CKVUpdateModule layout");
static_assert(Base::workerThread == 1072, "CKVUpdateModule layout");
static_assert(Base::newVersions == 1084, "CKVUpdateModule layout");
static_assert(Base::fileInfo == 269088, "CKVUpdateModule layout");
static_assert(Base::callback == 269384, "CKVUpdateModule layout");
static_assert(Base::lastErrorMsg == 269400, "CKVUpdateModule layout");
static_assert(Base::internet == 269664, "CKVUpdateModule layout");
static_assert(Base::cancelRequest == 269676, "CKVUpdateModule layout");
static_assert(Base::lastErrorLock == 269680, "CKVUpdateModule layout");
static_assert(sizeof(CKVUpdateModule) == 269720, "CKVUpdateModule layout");
static_assert(Ftp::connection == 269720 && Ftp::transferBuffer == 269728, "CKVFtpUpdateModule layout");
static_assert(sizeof(CKVFtpUpdateModule) == 273824, "CKVFtpUpdateModule layout");
static_assert(Http::connection == 269720 && Http::transferBuffer == 269728, "CKVHttpUpdateModule layout");
static_assert(sizeof(CKVHttpUpdateModule) == 273824, "CKVHttpUpdateModule layout");
#else
static_assert(Base::serverPort == 264, "CKVUpdateModule layout");
static_assert(Base::protocol == 1048, "CKVUpdateModule layout");
static_assert(Base::workerThread == 1064, "CKVUpdateModule layout");
static_assert(Base::newVersions == 1072, "CKVUpdateModule layout");
static_assert(Base::fileInfo == 269076, "CKVUpdateModule layout");
static_assert(Base::callback == 269368, "CKVUpdateModule layout");
static_assert(Base::lastErrorMsg == 269380, "CKVUpdateModule layout");
static_assert(Base::internet == 269640, "CKVUpdateModule layout");
static_assert(Base::cancelRequest == 269648, "CKVUpdateModule layout");
static_assert(Base::lastErrorLock == 269652, "CKVUpdateModule layout");
static_assert(sizeof(CKVUpdateModule) == 269676, "CKVUpdateModule layout");
static_assert(Ftp::connection == 269676 && Ftp::transferBuffer == 269680, "CKVFtpUpdateModule layout");
static_assert(sizeof(CKVFtpUpdateModule) == 273776, "CKVFtpUpdateModule layout");
static_assert(Http::connection == 269676 && Http::transferBuffer == 269680, "CKVHttpUpdateModule layout");
static_assert(sizeof(CKVHttpUpdateModule) == 273776, "CKVHttpUpdateModule layout");
#endif

}  // namespace
