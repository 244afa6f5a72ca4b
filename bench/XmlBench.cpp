// Reading a large player statistics file held in memory: parse speed (parse
// and free, warm) and the memory the tree holds, beside pugixml on the same
// text. pugixml is linked to this benchmark only, as a yardstick.
//
// Figures on the 8-core build machine under load from other builds (30 MB
// text, 864,515 nodes; ranges over runs, pugixml measured in the same runs):
//   before (std::map of heap-allocated values per node, child multimap):
//     39-56 MB/s, tree 322 MiB; pugixml 570-770 MB/s, 129 MiB
//   after (text inside the node, flat attribute array, index on demand,
//   nodes cut from the reader's arena): 320-430 MB/s on the quieter runs
//     (214 under the heaviest load), tree 120 MiB; pugixml 0.6-1.16 GB/s, 129 MiB
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <string>

#include "XNode.h"
#include "XmlFile.h"

namespace
{
	constexpr size_t TARGET_BYTES = 30u << 20;

	// A fixed-seed generator, so every run reads the same document.
	struct Lcg
	{
		uint64_t state = 0x2545F4914F6CDD1Dull;
		uint32_t Next(uint32_t bound)
		{
			state = state * 6364136223846793005ull + 1442695040888963407ull;
			return static_cast<uint32_t>(state >> 33) % bound;
		}
	};

	void Line(std::string &out, int depth, const std::string &text)
	{
		out.append(static_cast<size_t>(depth), '\t');
		out += text;
		out += "\r\n";
	}

	void Leaf(std::string &out, int depth, const char *name, const std::string &value)
	{
		Line(out, depth, std::string("<") + name + ">" + value + "</" + name + ">");
	}

	std::string Num(uint32_t value)
	{
		return std::to_string(value);
	}

	std::string Fraction(Lcg &rng)
	{
		char text[32];
		std::snprintf(text, sizeof(text), "%u.%06u", rng.Next(200), rng.Next(1000000));
		return text;
	}

	std::string Guid(Lcg &rng)
	{
		char text[32];
		std::snprintf(text, sizeof(text), "%08x%08x", rng.Next(0x7fffffff), rng.Next(0x7fffffff));
		return text;
	}

	void HighScore(std::string &out, Lcg &rng)
	{
		static const char *const grades[] = {"Tier01", "Tier02", "Tier03", "Tier04", "Failed"};
		static const char *const mods[] = {"1.5x, Overhead", "C450, Reverse, Overhead", "2x, Hidden, Overhead",
		                                   "Overhead"};
		Line(out, 5, "<HighScore>");
		Leaf(out, 6, "Name", rng.Next(4) == 0 ? "" : "EVIL");
		Leaf(out, 6, "Grade", grades[rng.Next(5)]);
		Leaf(out, 6, "Score", Num(rng.Next(10000000)));
		Leaf(out, 6, "PercentDP", Fraction(rng));
		Leaf(out, 6, "SurviveSeconds", Fraction(rng));
		Leaf(out, 6, "MaxCombo", Num(rng.Next(900)));
		Leaf(out, 6, "StageAward", rng.Next(3) == 0 ? "FullComboW3" : "");
		Leaf(out, 6, "PeakComboAward", rng.Next(3) == 0 ? "Peak500" : "");
		Leaf(out, 6, "Modifiers", mods[rng.Next(4)]);
		Leaf(out, 6, "DateTime", "2024-0" + Num(1 + rng.Next(9)) + "-1" + Num(rng.Next(10)) + " 21:14:0" + Num(rng.Next(10)));
		Leaf(out, 6, "PlayerGuid", Guid(rng));
		Leaf(out, 6, "MachineGuid", Guid(rng));
		Leaf(out, 6, "ProductID", "1");
		Line(out, 6, "<TapNoteScores>");
		for (const char *name : {"HitMine", "AvoidMine", "CheckpointMiss", "Miss", "W5", "W4", "W3", "W2", "W1",
		                         "CheckpointHit"})
			Leaf(out, 7, name, Num(rng.Next(500)));
		Line(out, 6, "</TapNoteScores>");
		Line(out, 6, "<HoldNoteScores>");
		for (const char *name : {"LetGo", "Held", "MissedHold"})
			Leaf(out, 7, name, Num(rng.Next(60)));
		Line(out, 6, "</HoldNoteScores>");
		Line(out, 6, "<RadarValues>");
		for (const char *name : {"Stream", "Voltage", "Air", "Freeze", "Chaos", "Notes", "TapsAndHolds", "Jumps",
		                         "Holds", "Mines", "Hands", "Rolls", "Lifts", "Fakes"})
			Leaf(out, 7, name, Fraction(rng));
		Line(out, 6, "</RadarValues>");
		Leaf(out, 6, "LifeRemainingSeconds", Fraction(rng));
		Leaf(out, 6, "Disqualified", "0");
		Line(out, 5, "</HighScore>");
	}

	// Shaped like a player's statistics file: general data, then per song
	// and chart a high-score list.
	std::string MakeStatsXml()
	{
		static const char *const difficulties[] = {"Beginner", "Easy", "Medium", "Hard", "Challenge"};
		Lcg rng;
		std::string out;
		out.reserve(TARGET_BYTES + (1u << 20));
		Line(out, 0, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
		Line(out, 0, "<Stats>");
		Line(out, 1, "<GeneralData>");
		Leaf(out, 2, "DisplayName", "Player &amp; Friend");
		Leaf(out, 2, "Guid", Guid(rng));
		Leaf(out, 2, "TotalPlays", "12345");
		Line(out, 1, "</GeneralData>");
		Line(out, 1, "<SongScores>");
		for (uint32_t song = 0; out.size() < TARGET_BYTES; ++song)
		{
			Line(out, 2, "<Song Dir='Songs/Pack " + Num(song / 100) + "/Song Title " + Num(song) + "/'>");
			const uint32_t charts = 1 + rng.Next(3);
			for (uint32_t chart = 0; chart < charts; ++chart)
			{
				Line(out, 3, std::string("<Steps Difficulty='") + difficulties[rng.Next(5)] +
				                 "' StepsType='dance-single'>");
				Line(out, 4, "<HighScoreList>");
				Leaf(out, 5, "NumTimesPlayed", Num(1 + rng.Next(40)));
				Leaf(out, 5, "LastPlayed", "2024-03-0" + Num(1 + rng.Next(9)));
				Leaf(out, 5, "HighGrade", "Tier0" + Num(1 + rng.Next(7)));
				const uint32_t scores = 1 + rng.Next(3);
				for (uint32_t score = 0; score < scores; ++score)
					HighScore(out, rng);
				Line(out, 4, "</HighScoreList>");
				Line(out, 3, "</Steps>");
			}
			Line(out, 2, "</Song>");
		}
		Line(out, 1, "</SongScores>");
		Line(out, 0, "</Stats>");
		return out;
	}

	const std::string &StatsXml()
	{
		// Warm means the memory is already the process's: freed memory stays
		// with the heap instead of going back to the system and faulting in
		// again on the next round, which on a busy machine costs more than
		// either parser.
		mallopt(M_TRIM_THRESHOLD, 1 << 30);
		mallopt(M_MMAP_THRESHOLD, 32 << 20);
		static const std::string xml = MakeStatsXml();
		return xml;
	}

	// Bytes held from the heap, mapped blocks included (glibc).
	size_t HeapInUse()
	{
		const struct mallinfo2 info = mallinfo2();
		return info.uordblks + info.hblkhd;
	}

	double MiB(size_t bytes)
	{
		return static_cast<double>(bytes) / (1024.0 * 1024.0);
	}

	size_t CountNodes(const XNode &node)
	{
		size_t count = 1;
		for (const XNode *child : node)
			count += CountNodes(*child);
		return count;
	}

	void ParseStats(XNode &root)
	{
		std::string error;
		LoadXmlFromString(&root, StatsXml(), error);
		if (!error.empty() || root.GetName() != "Stats")
			std::fprintf(stderr, "XmlBench: parse failed: %s\n", error.c_str());
	}
} // namespace

static void BM_XNodeParse(benchmark::State &state)
{
	const std::string &xml = StatsXml();
	{
		// Memory first, once: the tree alone (the text is already held).
		const size_t before = HeapInUse();
		XNode root;
		ParseStats(root);
		state.counters["tree_MiB"] = MiB(HeapInUse() - before);
		state.counters["nodes"] = static_cast<double>(CountNodes(root));
	}
	for (auto _ : state)
	{
		// Parse and free, as loading a profile does.
		XNode root;
		ParseStats(root);
		benchmark::DoNotOptimize(root);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
	state.counters["text_MiB"] = MiB(xml.size());
}
BENCHMARK(BM_XNodeParse)->Unit(benchmark::kMillisecond);

static void BM_PugiParse(benchmark::State &state)
{
	const std::string &xml = StatsXml();
	{
		// pugixml keeps its own copy of the text: that is part of its tree.
		const size_t before = HeapInUse();
		pugi::xml_document doc;
		doc.load_buffer(xml.data(), xml.size());
		state.counters["tree_MiB"] = MiB(HeapInUse() - before);
	}
	for (auto _ : state)
	{
		pugi::xml_document doc;
		const pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
		if (!result)
			std::fprintf(stderr, "XmlBench: pugixml failed: %s\n", result.description());
		benchmark::DoNotOptimize(doc);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
	state.counters["text_MiB"] = MiB(xml.size());
}
BENCHMARK(BM_PugiParse)->Unit(benchmark::kMillisecond);
