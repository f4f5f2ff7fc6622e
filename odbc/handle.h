/*
 * Owns one ODBC handle and frees it with SQLFreeHandle of the template's handle type when the
 * owner is destroyed or takes another; copies are refused and a move leaves the source empty, so
 * only one owner frees it.
 */
#pragma once
#include <windows.h>
#include <sql.h>

namespace odbc {

// Owns one ODBC handle of the given type and frees it when it goes.
template <SQLSMALLINT Type>
class Handle {
 public:
  Handle() = default;
  explicit Handle(SQLHANDLE h) : handle_(h) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = SQL_NULL_HANDLE; }
  Handle& operator=(Handle&& other) noexcept {
    // The self-check keeps a self-move from freeing the handle it is about to keep.
    if (this != &other) {
      reset();
      handle_ = other.handle_;
      other.handle_ = SQL_NULL_HANDLE;
    }
    return *this;
  }

  SQLHANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
  void reset() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(Type, handle_);
    handle_ = SQL_NULL_HANDLE;
  }

 private:
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

}  // namespace odbc
