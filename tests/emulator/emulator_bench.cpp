// What a user feels of the device link: the round trip of the status command
// "a/" and the cost of one signature (a 2 KB receipt, fiscal memory written
// and flushed), over TCP and over the pseudo-terminal, against the emulator
// program running as its own process.

#include <benchmark/benchmark.h>

#include <memory>

#include "link/link_client.h"
#include "support/emulator_process.h"
#include "support/temp_dir.h"

namespace {

using quon::testing::EmulatorProcess;

struct Device {
    quon::testing::TempDir dir;
    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<quon::link::LinkClient> tcp, pty;

    Device() {
        emulator = std::make_unique<EmulatorProcess>(EmulatorProcess::Options{dir / "device", true, true, ""});
        if (!emulator->start()) return;
        tcp = std::move(quon::link::LinkClient::open(emulator->tcpDescription())).value();
        pty = std::move(quon::link::LinkClient::open(emulator->ptyPath())).value();
    }
};

Device& device() {
    static Device shared;
    return shared;
}

quon::link::LinkClient* clientFor(benchmark::State& state) {
    Device& d = device();
    auto* client = state.range(0) == 0 ? d.tcp.get() : d.pty.get();
    if (!client) state.SkipWithError(("emulator: " + d.emulator->error()).c_str());
    state.SetLabel(state.range(0) == 0 ? "tcp" : "pty");
    return client;
}

bool succeeded(benchmark::State& state, const quon::link::LinkReply& reply) {
    if (reply.ok() && reply.text.find("/0/OK/") != std::string::npos) return true;
    state.SkipWithError(("the request failed: " + std::to_string(reply.code) + " " + reply.text).c_str());
    return false;
}

void run(benchmark::State& state, const std::string& request) {
    auto* client = clientFor(state);
    if (!client) return;
    long long sent = 0;
    for (auto _ : state) {
        if (!succeeded(state, client->request(request))) break;
        // A day holds 9999 signatures; close it (untimed) long before.
        if (++sent % 5000 == 0) {
            state.PauseTiming();
            bool closed = succeeded(state, client->request("Q/"));
            state.ResumeTiming();
            if (!closed) break;
        }
    }
}

void BM_StatusRoundTrip(benchmark::State& state) { run(state, "a/"); }

void BM_Signature(benchmark::State& state) {
    std::string receipt;
    while (receipt.size() < 2048) receipt += "ΕΙΔΟΣ 1                 1 x 2,50        2,50\r\n";
    run(state, "D//" + receipt);
}

BENCHMARK(BM_StatusRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Signature)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
