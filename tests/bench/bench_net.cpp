// The network game's costs: the delay one answer adds on loopback (ENet,
// one reliable message from one host to the other, as the lockstep sends
// each question's answer), and the bytes a whole scripted game between two
// real processes sends, per game turn, and how long it takes with no loss
// and with a share of the datagrams lost each way (the test relay).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "../net/relay.h"
#include "net/protocol.h"
#include "support/support.h"

namespace {

// One ANSWER from a guest to a host and back, on loopback: half of it is
// the delay the lockstep adds to a question the other machine answers.
void BM_NetAnswerRoundTrip(benchmark::State& state) {
  if (enet_initialize() != 0) return state.SkipWithError("no ENet");
  ENetAddress a;
  enet_address_set_host(&a, "127.0.0.1");
  a.port = 0;
  ENetHost* server = enet_host_create(&a, 1, 1, 0, 0);
  a.port = server->address.port;
  ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
  ENetPeer* to_server = enet_host_connect(client, &a, 1, 0);
  ENetPeer* to_client = nullptr;
  ENetEvent e;
  while (!to_client) {
    enet_host_service(client, &e, 1);
    if (enet_host_service(server, &e, 1) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) to_client = e.peer;
  }
  NetMessage m;
  m.kind = MSG_ANSWER;
  m.question = 1000;
  m.key = 'a';
  const std::vector<uint8_t> bytes = net_encode(m);
  auto wait_for = [&](ENetHost* h) {
    for (;;)
      if (enet_host_service(h, &e, 0) > 0 && e.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(e.packet);
        return;
      }
  };
  for (auto _ : state) {
    enet_peer_send(to_server, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(client);
    wait_for(server);
    enet_peer_send(to_client, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(server);
    wait_for(client);
  }
  state.counters["message_bytes"] = double(bytes.size());
  enet_host_destroy(client);
  enet_host_destroy(server);
  enet_deinitialize();
}
BENCHMARK(BM_NetAnswerRoundTrip)->Unit(benchmark::kMicrosecond);


long sent_bytes(const std::string& out) {
  const size_t at = out.find("network: ");
  return at == std::string::npos ? -1 : std::atol(out.c_str() + at + 9);
}

// A scripted game of two random players, host against guest on loopback,
// to the turn limit or a win: the bytes each side sent, per game turn. The
// argument is the share of datagrams (percent) the relay between them
// loses each way.
void BM_NetGameBytesPerTurn(benchmark::State& state) {
  double per_turn = 0, turns = 0, wall = 0;
  for (auto _ : state) {
    const int host_port = support::free_udp_port();
    const std::string port = std::to_string(host_port);
    netgame::Relay relay(host_port, double(state.range(0)) / 100, 0);
    support::TempDir dir;
    const std::string result = dir.file("r.json");
    support::RunOptions o;
    o.timeout_seconds = 600;
    const auto start = std::chrono::steady_clock::now();
    auto host = std::async(std::launch::async, [&] {
      return support::run_program(support::dorple_bin(),
                                  {"--headless", "--seed", "9", "--data", support::dorple_data(),
                                   "--no-journal", "--host", port, "--dorples", "random",
                                   "--result", result},
                                  o);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const support::RunResult g = support::run_program(
        support::dorple_bin(),
        {"--headless", "--data", support::dorple_data(), "--no-journal", "--join",
         "127.0.0.1:" + std::to_string(relay.port), "--grumjugs", "random"},
        o);
    const support::RunResult h = host.get();
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(result);
    const std::string r((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = r.find("\"turns\": ");
    turns = at == std::string::npos ? 0 : std::atof(r.c_str() + at + 9);
    if (turns <= 0 || sent_bytes(h.out) < 0 || sent_bytes(g.out) < 0)
      return state.SkipWithError(("no result: " + h.err + g.err).c_str());
    per_turn = double(sent_bytes(h.out) + sent_bytes(g.out)) / turns;
  }
  state.counters["bytes_per_turn"] = per_turn;
  state.counters["turns"] = turns;
  state.counters["seconds"] = wall;
}
BENCHMARK(BM_NetGameBytesPerTurn)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
