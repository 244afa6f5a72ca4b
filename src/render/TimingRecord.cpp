#include "TimingRecord.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <utility>
#include <vector>

#include "Preference.h"
#include "RageFile.h"
#include "RageLog.h"
#include "RageTimer.h"
#include "RageUtil.h"

int64_t TimerToMicroseconds(const RageTimer &t)
{
	return static_cast<int64_t>(t.m_secs) * 1000000 + static_cast<int64_t>(t.m_us);
}

static Preference<bool> g_bTimingRecord("TimingRecord", false);

namespace
{
	bool g_bForced = false;
	std::vector<FrameTimingRecord> g_Frames;
	std::vector<TimingEvent> g_Events;
	// (column, press time) -> (row, offset seconds)
	std::map<std::pair<int32_t, int64_t>, std::pair<int32_t, float>> g_Intended;
	int64_t g_iDropped = 0;

	template <class T>
	void Append(std::vector<T> &list, const T &record)
	{
		if (list.size() >= TimingRecord::MAX_RECORDS)
		{
			++g_iDropped;
			return;
		}
		list.push_back(record);
	}

	void AddEvent(const TimingEvent &e)
	{
		Append(g_Events, e);
	}

	void Log(const std::string &s)
	{
		if (LOG != nullptr)
			LOG->LogInfo("%s", s.c_str());
	}

	// Count, sum and sum of squares.
	struct Stat
	{
		int64_t n = 0;
		double sum = 0, sumSq = 0;
		void Add(double v)
		{
			++n;
			sum += v;
			sumSq += v * v;
		}
		double Mean() const { return n == 0 ? 0 : sum / n; }
		double Deviation() const
		{
			if (n < 2)
				return 0;
			const double d = sumSq / n - Mean() * Mean();
			return d > 0 ? std::sqrt(d) : 0;
		}
	};

	// Also keeps the value of largest magnitude, with its sign.
	struct SignedStat : Stat
	{
		double farthest = 0;
		void Add(double v)
		{
			Stat::Add(v);
			if (std::fabs(v) > std::fabs(farthest))
				farthest = v;
		}
	};

	using JudgmentCounts = std::map<int, int>;

	std::string JudgmentCountsText(const JudgmentCounts &counts)
	{
		std::vector<std::string> parts;
		for (const auto &[tns, n] : counts)
			parts.push_back(FormatString("%s %d", TapNoteScoreToString(static_cast<TapNoteScore>(tns)).c_str(), n));
		return parts.empty() ? "none" : JoinStrings(", ", parts);
	}

	std::string Stamp()
	{
		const time_t now = time(nullptr);
		struct tm local;
		localtime_r(&now, &local);
		char buf[32];
		strftime(buf, sizeof(buf), "%Y%m%d-%H%M%S", &local);
		return buf;
	}

	double Percentile99(std::vector<double> &intervals)
	{
		if (intervals.empty())
			return 0;
		const size_t m = intervals.size();
		const size_t k = std::min(m - 1, static_cast<size_t>(std::floor(0.99 * m)));
		std::nth_element(intervals.begin(), intervals.begin() + static_cast<ptrdiff_t>(k), intervals.end());
		return intervals[k];
	}

	void FlushFrames(const std::string &sLabel, const std::string &sStamp)
	{
		const std::string sPath = FormatString("/Logs/frames-%s.csv", sStamp.c_str());
		RageFile f;
		const bool bOpen = f.Open(sPath, ModeWrite);
		if (bOpen)
		{
			f.PutLine("# " + sLabel);
			f.PutLine("update_us,update_ms,draw_ms,swap_ms,interval_ms,draw_calls,verts,texture_uploads,depth_clears,"
			          "depth_clears_skipped,depth_layers,refresh_hz,position_us,predicted_us,lead_ms,shown_us,upload_ms,"
			          "file_opens,folder_reads,image_decodes");
		}

		const int64_t n = static_cast<int64_t>(g_Frames.size());
		double sumUpdate = 0, sumDraw = 0, sumSwap = 0, maxUpdate = 0, maxDraw = 0;
		double sumDrawCalls = 0, sumClears = 0, sumSkipped = 0, sumLayers = 0;
		int mostDrawCalls = 0, uploads = 0, opens = 0, reads = 0, decodes = 0, framesWithFiles = 0, r = 0;
		std::vector<double> intervals;
		double sumInterval = 0, maxInterval = 0;
		int late = 0;
		Stat shown, shownLessLead, swap, swapLessLead;
		int64_t withShown = 0, withPosition = 0, predictions = 0, predictedRight = 0;

		for (const FrameTimingRecord &fr : g_Frames)
		{
			const double update = (fr.drawStart_us - fr.updateStart_us) / 1000.0;
			const double draw = (fr.drawEnd_us - fr.drawStart_us) / 1000.0;
			const double swapMs = (fr.frameEnd_us - fr.drawEnd_us) / 1000.0;
			const double interval =
				fr.previousFrameEnd_us != 0 ? (fr.frameEnd_us - fr.previousFrameEnd_us) / 1000.0 : 0.0;
			if (bOpen)
			{
				f.PutLine(FormatString(
					"%lld,%.3f,%.3f,%.3f,%.3f,%d,%d,%d,%d,%d,%d,%d,%lld,%lld,%.3f,%lld,%.3f,%d,%d,%d",
					static_cast<long long>(fr.updateStart_us), update, draw, swapMs, interval, fr.drawCalls,
					fr.vertices, fr.textureUploads, fr.depthClears, fr.depthClearsSkipped, fr.depthLayers,
					fr.refreshHz, static_cast<long long>(fr.position_us), static_cast<long long>(fr.predicted_us),
					fr.leadMs, static_cast<long long>(fr.shown_us), fr.uploadMs, fr.fileOpens, fr.folderReads,
					fr.imageDecodes));
			}
			sumUpdate += update;
			sumDraw += draw;
			sumSwap += swapMs;
			sumDrawCalls += fr.drawCalls;
			sumClears += fr.depthClears;
			sumSkipped += fr.depthClearsSkipped;
			sumLayers += fr.depthLayers;
			maxUpdate = std::max(maxUpdate, update);
			maxDraw = std::max(maxDraw, draw);
			mostDrawCalls = std::max(mostDrawCalls, fr.drawCalls);
			uploads += fr.textureUploads;
			opens += fr.fileOpens;
			reads += fr.folderReads;
			decodes += fr.imageDecodes;
			if (fr.fileOpens > 0 || fr.folderReads > 0 || fr.imageDecodes > 0)
				++framesWithFiles;
			r = fr.refreshHz;

			if (interval > 0)
			{
				intervals.push_back(interval);
				sumInterval += interval;
				maxInterval = std::max(maxInterval, interval);
				if (r > 0 && interval > 1500.0 / r)
					++late;
			}

			if (fr.position_us != 0)
			{
				++withPosition;
				if (fr.shown_us != 0)
				{
					++withShown;
					const double d = (fr.shown_us - fr.position_us) / 1000.0;
					shown.Add(d);
					shownLessLead.Add(d - fr.leadMs);
				}
				else
				{
					const double d = (fr.frameEnd_us - fr.position_us) / 1000.0;
					swap.Add(d);
					swapLessLead.Add(d - fr.leadMs);
				}
			}
			if (fr.shown_us != 0 && fr.predicted_us != 0 && r > 0)
			{
				++predictions;
				if (std::llabs(fr.shown_us - fr.predicted_us) < 500000 / r)
					++predictedRight;
			}
		}
		if (bOpen)
			f.Close();

		const double p99 = Percentile99(intervals);
		const double meanInterval = intervals.empty() ? 0 : sumInterval / static_cast<double>(intervals.size());
		const double dn = static_cast<double>(n);
		Log(FormatString(
			"Frames (%s): %lld at %d Hz, %.2f ms apart on average (99th percentile %.2f, longest %.2f), %d late by a "
			"refresh or more; update %.2f ms (longest %.2f), drawing %.2f ms (longest %.2f), swap %.2f ms; %.0f draw "
			"calls a frame (most %d), %.1f depth clears (%.1f skipped, nothing drawn into depth; %.1f layers "
			"instead), %d texture uploads; the game thread opened %d files, read %d folders and decoded %d "
			"pictures, in %d frames; written to %s%s",
			sLabel.c_str(), static_cast<long long>(n), r, meanInterval, p99, maxInterval, late, sumUpdate / dn,
			maxUpdate, sumDraw / dn, maxDraw, sumSwap / dn, sumDrawCalls / dn, mostDrawCalls, sumClears / dn,
			sumSkipped / dn, sumLayers / dn, uploads, opens, reads, decodes, framesWithFiles, sPath.c_str(),
			bOpen ? "" : " (couldn't write it)"));

		const Stat *first = nullptr, *second = nullptr;
		std::string sReference;
		if (withShown > 0)
		{
			first = &shown;
			second = &shownLessLead;
			sReference = withShown == withPosition
				? std::string("display's refresh")
				: FormatString("display's refresh, known for %lld of %lld", static_cast<long long>(withShown),
				               static_cast<long long>(withPosition));
		}
		else if (withPosition > 0)
		{
			first = &swap;
			second = &swapLessLead;
			sReference = "end of the swap";
		}
		if (first != nullptr)
		{
			const std::string sPrediction =
				predictions == 0 ? std::string()
				                 : FormatString("; the refresh predicted right for %.1f%%",
				                                100.0 * static_cast<double>(predictedRight) / static_cast<double>(predictions));
			Log(FormatString("Frames (%s): shown %.2f ms after their song position on average (to the %s), %.2f ms "
			                 "after the moment drawn for as carried to the expected showing; that varies by %.2f ms "
			                 "frame to frame as drawn, %.2f ms as carried%s",
			                 sLabel.c_str(), first->Mean(), sReference.c_str(), second->Mean(), first->Deviation(),
			                 second->Deviation(), sPrediction.c_str()));
		}
		g_Frames.clear();
	}

	void FlushEvents(const std::string &sLabel, const std::string &sStamp)
	{
		const std::string sPath = FormatString("/Logs/timing-%s.csv", sStamp.c_str());
		RageFile f;
		const bool bOpen = f.Open(sPath, ModeWrite);
		if (bOpen)
		{
			f.PutLine("# " + sLabel);
			f.PutLine("kind,us,player,col,row,search_row,row_given,held,release,input_us,update_us,music_at_update,"
			          "step_music,note_seconds,offset_ms,tns,intended_row,intended_ms,error_ms");
		}

		JudgmentCounts judgments;
		Stat offsets;
		int64_t judgedAgainstNote = 0;
		bool bHavePrevious = false;
		int64_t previousPosition = 0;
		double sumPosInterval = 0, maxPosInterval = 0;
		int64_t posIntervals = 0;
		SignedStat ticks[2]; // the device, the controllers
		SignedStat errors;
		int selfTestSteps = 0, againstOther = 0, againstNone = 0;
		std::map<long, JudgmentCounts> buckets;

		for (const TimingEvent &e : g_Events)
		{
			std::string line;
			switch (e.kind)
			{
			case TimingEvent_Position:
				line = FormatString("position,%lld,,,,,,,,,,%.6f,,,,,,,", static_cast<long long>(e.time_us),
				                    e.positionMusic);
				if (bHavePrevious && previousPosition != 0)
				{
					const double d = (e.time_us - previousPosition) / 1000.0;
					++posIntervals;
					sumPosInterval += d;
					maxPosInterval = std::max(maxPosInterval, d);
				}
				bHavePrevious = true;
				previousPosition = e.time_us;
				break;
			case TimingEvent_Miss:
				++judgments[TNS_Miss];
				line = FormatString("miss,%lld,%d,%d,%d,,,,,,,%.6f,,%.6f,,Miss,,,", static_cast<long long>(e.time_us),
				                    e.step.player + 1, e.step.column, e.step.row, e.positionMusic, e.step.noteSeconds);
				break;
			case TimingEvent_Step:
			{
				const TimingStep &s = e.step;
				const double offsetMs = -s.offset * 1000.0;
				std::string sIntended = ",,";
				auto it = g_Intended.find({s.column, s.input_us});
				if (it != g_Intended.end())
				{
					++selfTestSteps;
					const double intendedMs = it->second.second * 1000.0;
					const double error = s.row == it->second.first ? offsetMs - intendedMs : 0.0;
					if (s.row == -1)
						++againstNone;
					else if (s.row == it->second.first)
						errors.Add(error);
					else
						++againstOther;
					++buckets[std::lround(intendedMs * 10)][s.tns];
					sIntended = FormatString("%d,%.3f,%.3f", it->second.first, intendedMs, error);
				}
				if (s.row != -1 && !s.rowGiven && !s.release && s.tns >= TNS_W5 && s.tns <= TNS_W1)
				{
					++judgedAgainstNote;
					offsets.Add(offsetMs);
					++judgments[s.tns];
				}
				line = FormatString("step,%lld,%d,%d,%d,%d,%d,%d,%d,%lld,%lld,%.6f,%.6f,%.6f,%.3f,%s,%s",
				                    static_cast<long long>(e.time_us), s.player + 1, s.column, s.row, s.searchRow,
				                    s.rowGiven ? 1 : 0, s.held ? 1 : 0, s.release ? 1 : 0,
				                    static_cast<long long>(s.input_us), static_cast<long long>(s.update_us),
				                    s.musicAtUpdate, s.stepMusic, s.noteSeconds, offsetMs,
				                    TapNoteScoreToString(s.tns).c_str(), sIntended.c_str());
				break;
			}
			case TimingEvent_Tick:
			{
				const TimingTick &t = e.tick;
				const double value = t.rate > 0 ? (t.askedMusic - t.noteSeconds) / t.rate * 1000.0 : 0.0;
				ticks[t.controller ? 1 : 0].Add(value);
				line = FormatString("%s,%lld,%d,,%d,,,,,,%lld,%.6f,%.6f,%.6f,%.3f,%s,,,",
				                    t.controller ? "tick-controller" : "tick-device", static_cast<long long>(e.time_us),
				                    t.player + 1, t.row, static_cast<long long>(t.update_us), t.musicAtUpdate,
				                    t.askedMusic, t.noteSeconds, value, t.notes > 1 ? "Jump" : "Note");
				break;
			}
			}
			if (bOpen)
				f.PutLine(line);
		}
		if (bOpen)
			f.Close();

		Log(FormatString("Timing recorder (%s): %lld steps judged against a note (%s), %+.2f ms late on average, %.2f ms "
		                 "deviation; position updates %.2f ms apart (longest %.2f); written to %s%s",
		                 sLabel.c_str(), static_cast<long long>(judgedAgainstNote), JudgmentCountsText(judgments).c_str(),
		                 offsets.Mean(), offsets.Deviation(),
		                 posIntervals == 0 ? 0.0 : sumPosInterval / static_cast<double>(posIntervals), maxPosInterval,
		                 sPath.c_str(), bOpen ? "" : " (couldn't write it)"));

		const char *sources[2] = {"the device's own haptic", "the game controllers"};
		for (int i = 0; i < 2; ++i)
		{
			if (ticks[i].n == 0)
				continue;
			Log(FormatString("Timing recorder (%s): %lld ticks of %s, asked %+.2f ms from the moment their notes were "
			                 "seen at the receptors by the player's eye on average (late positive), %.2f ms deviation, "
			                 "the farthest %+.2f ms",
			                 sLabel.c_str(), static_cast<long long>(ticks[i].n), sources[i], ticks[i].Mean(),
			                 ticks[i].Deviation(), ticks[i].farthest));
		}

		if (selfTestSteps > 0)
		{
			std::vector<std::string> parts;
			for (const auto &[key, counts] : buckets)
				parts.push_back(FormatString("%+.1f ms: %s", key / 10.0, JudgmentCountsText(counts).c_str()));
			Log(FormatString("Timing self-test: %d steps; %d judged against another note, %d against none; error "
			                 "against what was meant %+.3f ms on average, %.3f ms deviation, worst %+.3f ms; %s",
			                 selfTestSteps, againstOther, againstNone, errors.Mean(), errors.Deviation(),
			                 errors.farthest, JoinStrings("; ", parts).c_str()));
		}

		if (g_iDropped > 0 && LOG != nullptr)
			LOG->LogWarning("Timing recorder: %lld records didn't fit", static_cast<long long>(g_iDropped));
		g_Events.clear();
		g_Intended.clear();
		g_iDropped = 0;
	}
}

bool TimingRecord::IsOn()
{
	return g_bForced || g_bTimingRecord.Get();
}

void TimingRecord::SetForced(bool bForced)
{
	g_bForced = bForced;
}

void TimingRecord::AddFrame(const FrameTimingRecord &frame)
{
	if (!IsOn())
		return;
	Append(g_Frames, frame);
}

void TimingRecord::SetFrameShown(int64_t presentNumber, int64_t shown_us)
{
	const size_t n = std::min<size_t>(16, g_Frames.size());
	for (size_t i = 0; i < n; ++i)
	{
		FrameTimingRecord &fr = g_Frames[g_Frames.size() - 1 - i];
		if (fr.presentNumber == presentNumber)
		{
			fr.shown_us = shown_us;
			return;
		}
	}
}

void TimingRecord::AddPosition(int64_t time_us, float musicSeconds)
{
	if (!IsOn())
		return;
	TimingEvent e;
	e.kind = TimingEvent_Position;
	e.time_us = time_us;
	e.positionMusic = musicSeconds;
	AddEvent(e);
}

void TimingRecord::AddStep(const TimingStep &step)
{
	if (!IsOn())
		return;
	TimingEvent e;
	e.kind = TimingEvent_Step;
	e.step = step;
	e.time_us = step.judged_us;
	AddEvent(e);
}

void TimingRecord::AddMiss(int32_t player, int32_t column, int32_t row, int64_t time_us, float noteSeconds,
                           float musicAtUpdate)
{
	if (!IsOn())
		return;
	TimingEvent e;
	e.kind = TimingEvent_Miss;
	e.time_us = time_us;
	e.positionMusic = musicAtUpdate;
	e.step.player = player;
	e.step.column = column;
	e.step.row = row;
	e.step.noteSeconds = noteSeconds;
	e.step.musicAtUpdate = musicAtUpdate;
	e.step.tns = TNS_Miss;
	AddEvent(e);
}

void TimingRecord::AddTick(const TimingTick &tick)
{
	if (!IsOn())
		return;
	TimingEvent e;
	e.kind = TimingEvent_Tick;
	e.tick = tick;
	e.time_us = tick.asked_us;
	AddEvent(e);
}

void TimingRecord::AddIntended(int32_t column, int64_t press_us, int32_t row, float offsetSeconds)
{
	if (!IsOn())
		return;
	g_Intended[{column, press_us}] = {row, offsetSeconds};
}

void TimingRecord::Flush(const std::string &sLabel)
{
	const std::string sStamp = Stamp();
	if (!g_Frames.empty())
		FlushFrames(sLabel, sStamp);
	if (g_Events.empty())
	{
		g_Intended.clear();
		return;
	}
	FlushEvents(sLabel, sStamp);
}

size_t TimingRecord::GetFrameCount() { return g_Frames.size(); }
size_t TimingRecord::GetEventCount() { return g_Events.size(); }
const FrameTimingRecord *TimingRecord::GetFrame(size_t i) { return i < g_Frames.size() ? &g_Frames[i] : nullptr; }
