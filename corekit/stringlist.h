#pragma once
// An ordered list of texts whose lookups ignore the case of the letters.
#include <string>
#include <vector>

namespace corekit {

class StringList {
 public:
  StringList() = default;

  int Add(const std::string& s);                 // appends; returns the new index
  void Insert(int index, const std::string& s);  // 0..Count()
  void Delete(int index);                        // corekit::Error when out of range
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  // corekit::Error "List index out of bounds (<i>)" when out of range.
  const std::string& operator[](int index) const;
  std::string& operator[](int index);
  void Set(int index, const std::string& s) { (*this)[index] = s; }

  // First index whose text equals s without regard to case, or -1.
  int IndexOf(const std::string& s) const;
  bool Contains(const std::string& s) const { return IndexOf(s) >= 0; }

  // Lines joined with CR LF, each line ended by it; SetText splits on CR LF, LF or CR.
  std::string Text() const;
  void SetText(const std::string& text);

  const std::vector<std::string>& Items() const { return items_; }
  std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::string>::const_iterator end() const { return items_.end(); }

 private:
  void Check(int index) const;
  std::vector<std::string> items_;
};

// Equality without regard to the case of the letters (ASCII A-Z / a-z).
bool SameText(const std::string& a, const std::string& b);

}  // namespace corekit
