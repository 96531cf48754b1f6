#include "support/memory_files.h"

#include "platform/errors.h"

namespace {

class MemoryWriter : public TextWriter {
 public:
  MemoryWriter(MemoryFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  void WriteLine(const std::string& line) override {
    ++owner_.writes;
    if (owner_.fail_write_at > 0 && owner_.writes == owner_.fail_write_at)
      throw IoError{"write error on " + name_ + ": No space left on device"};
    owner_.files[name_] += line + "\r\n";
  }
  void Close() override {
    if (owner_.fail_close.count(name_)) throw IoError{"close error on " + name_};
  }

 private:
  MemoryFiles& owner_;
  std::string name_;
};

}  // namespace

std::string MemoryFiles::Resolve(const std::string& name) const {
  auto it = links.find(name);
  return it == links.end() ? name : it->second;
}

bool MemoryFiles::ReadFile(const std::string& name, std::string& bytes) {
  std::string real = Resolve(name);
  if (unreadable.count(name) || unreadable.count(real)) return false;
  auto it = files.find(real);
  if (it == files.end()) return false;
  bytes = it->second;
  return true;
}

std::unique_ptr<TextWriter> MemoryFiles::CreateFile(const std::string& name) {
  std::string real = Resolve(name);
  if (uncreatable.count(name) || uncreatable.count(real)) return nullptr;
  files[real].clear();
  return std::make_unique<MemoryWriter>(*this, real);
}

void MemoryFiles::EraseFile(const std::string& name) {
  erased.insert(name);
  files.erase(Resolve(name));
}

bool MemoryFiles::SameFile(const std::string& a, const std::string& b) {
  std::string ra = Resolve(a), rb = Resolve(b);
  return ra == rb && files.count(ra) > 0;
}
