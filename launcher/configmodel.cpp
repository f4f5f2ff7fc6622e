#include "configmodel.h"

std::vector<ConfigRow> DefaultRows() {
  // The game's server programs in the order they must come up; the two connect servers share one exe.
  return {
      {"ConnectServer", {"ConnectServer\\", "ConnectServer.exe", "55960", "750", "NO"}},
      {"ConnectServer 2", {"ConnectServer2\\", "ConnectServer.exe", "55962", "2000", "NO"}},
      {"DataServer", {"DataServer\\", "DataServer.exe", "", "3000", "YES"}},
      {"JoinServer", {"JoinServer\\", "JoinServer.exe", "/p55970 /ca:IP: /cp55557", "5000", "NO"}},
      {"EventServer", {"EventServer\\", "EventServer.exe", "", "4000", "NO"}},
      {"RankingServer", {"RankingServer\\", "RankingServer.exe", "", "4000", "NO"}},
      {"ChatServer", {"ChatServer\\", "ChatServer.exe", "", "2000", "NO"}},
      {"GameServer", {"GameServer\\", "GameServer.exe", ":IP: 55970 :IP: 55960 55901", "4000", "NO"}},
  };
}
