// Text helpers that run for every file look-up and every loaded song.
#include <benchmark/benchmark.h>

#include <string>

#include "RageUtil.h"

static void BM_NormalizePath(benchmark::State &state)
{
	for (auto _ : state)
	{
		std::string path = "Songs\\Pack//Some Song/./../Some Song/steps.qv";
		NormalizePath(path, true);
		benchmark::DoNotOptimize(path);
	}
}
BENCHMARK(BM_NormalizePath);

static void BM_StringCrc32(benchmark::State &state)
{
	const std::string text(static_cast<size_t>(state.range(0)), 'x');
	for (auto _ : state)
		benchmark::DoNotOptimize(StringCrc32(text));
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringCrc32)->Arg(64)->Arg(64 * 1024);
