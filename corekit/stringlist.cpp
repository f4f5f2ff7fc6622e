/*
 * Keeps texts in a vector with index checks that raise the kit's list error. IndexOf compares with
 * SameText, which folds only A to Z, and Text and SetText join and split on line breaks.
 */
#include "stringlist.h"

#include "coreerror.h"

namespace corekit {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SameText(const std::string& a, const std::string& b) {
  // Texts of different lengths differ at once; bytes outside A to Z, accented letters among them,
  // must match exactly.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

void StringList::Check(int index) const {
  if (index < 0 || index >= Count()) ThrowIndexError(index);
}

int StringList::Add(const std::string& s) {
  items_.push_back(s);
  // The new item is last, so its index is Count() less one.
  return Count() - 1;
}

void StringList::Insert(int index, const std::string& s) {
  // Count() itself is allowed here and appends at the end.
  if (index < 0 || index > Count()) ThrowIndexError(index);
  items_.insert(items_.begin() + index, s);
}

void StringList::Delete(int index) {
  Check(index);
  items_.erase(items_.begin() + index);
}

void StringList::Clear() { items_.clear(); }

const std::string& StringList::operator[](int index) const {
  Check(index);
  return items_[static_cast<size_t>(index)];
}

std::string& StringList::operator[](int index) {
  Check(index);
  return items_[static_cast<size_t>(index)];
}

int StringList::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<size_t>(i)], s)) return i;
  return -1;
}

std::string StringList::Text() const {
  std::string out;
  for (const auto& s : items_) {
    out += s;
    out += "\r\n";
  }
  return out;
}

void StringList::SetText(const std::string& text) {
  items_.clear();
  size_t start = 0;
  // A final break adds no empty line, so a text ending in CR LF gives back just its lines, as
  // Text() wrote them.
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      items_.push_back(text.substr(start));
      break;
    }
    items_.push_back(text.substr(start, end - start));
    // CR LF is one break, but a lone CR or LF each ends a line: a, CR, CR, b gives a, an empty
    // line, b.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

}  // namespace corekit
