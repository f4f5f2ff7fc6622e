#include "configmodel.h"

std::vector<ConfigRow> DefaultRows() {
  // The server programs in the order they must come up; the two gates run one exe from two folders.
  return {
      {"Gate", {"Gate\\", "Gate.exe", "55960", "750", "NO"}},
      {"Gate 2", {"Gate2\\", "Gate.exe", "55962", "2000", "NO"}},
      {"Store", {"Store\\", "Store.exe", "", "3000", "YES"}},
      {"Login", {"Login\\", "Login.exe", "/p55970 /ca:IP: /cp55557", "5000", "NO"}},
      {"Events", {"Events\\", "Events.exe", "", "4000", "NO"}},
      {"Ranks", {"Ranks\\", "Ranks.exe", "", "4000", "NO"}},
      {"Chat", {"Chat\\", "Chat.exe", "", "2000", "NO"}},
      {"World", {"World\\", "World.exe", ":IP: 55970 :IP: 55960 55901", "4000", "NO"}},
  };
}
