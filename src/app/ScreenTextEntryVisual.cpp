#include <cmath>

#include "ActorUtil.h"
#include "MessageManager.h"
#include "ScreenTextEntry.h"
#include "ThemeManager.h"

namespace
{
	using Row = const char *[ScreenTextEntryVisual::KEYS_PER_ROW];
	const Row g_szKeys[ScreenTextEntryVisual::NUM_KEYBOARD_ROWS] = {
		{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"},
		{"N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"},
		{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"},
		{"n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"},
		{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "", ""},
		{"!", "@", "#", "$", "%", "^", "&", "(", ")", "[", "]", "{", "}"},
		{"+", "-", "=", "_", ",", ".", "'", "\"", ":", "", "", "", ""},
		{"", "", "Space", "", "", "Backspace", "", "", "Cancel", "", "", "Done", ""},
	};

	constexpr int SPECIAL_ROW = 7;
	constexpr int SPACE_COLUMN = 2;
	constexpr int BACKSPACE_COLUMN = 5;
	constexpr int CANCEL_COLUMN = 8;
	constexpr int DONE_COLUMN = 11;

	int Wrap(int i, int iCount)
	{
		return ((i % iCount) + iCount) % iCount;
	}
}

const char *ScreenTextEntryVisual::KeyLabel(int iRow, int iCol)
{
	return g_szKeys[iRow][iCol];
}

ScreenTextEntryVisual::~ScreenTextEntryVisual()
{
	for (auto &row : m_ptextKeys)
		for (BitmapText *&pKey : row)
		{
			delete pKey;
			pKey = nullptr;
		}
}

void ScreenTextEntryVisual::Init()
{
	const std::string &sGroup = GetName();
	ROW_START_X = MetricF("RowStartX");
	ROW_START_Y = MetricF("RowStartY");
	ROW_END_X = MetricF("RowEndX");
	ROW_END_Y = MetricF("RowEndY");

	ScreenTextEntry::Init();

	m_sprCursor.Load(THEME != nullptr ? THEME->GetPathG(sGroup, "cursor") : std::string());
	m_sprCursor->SetName("Cursor");
	ActorUtil::LoadCommandsFromMetrics(*m_sprCursor, sGroup);
	AddChild(m_sprCursor);

	// Every key is made as one template would be: font, name "Keys", the
	// commands of that name, then "Init".
	const std::string sFont = THEME != nullptr ? THEME->GetPathF(sGroup, "keyboard") : std::string();
	for (int r = 0; r < NUM_KEYBOARD_ROWS; ++r)
	{
		for (int c = 0; c < KEYS_PER_ROW; ++c)
		{
			BitmapText *pKey = new BitmapText;
			pKey->LoadFromFont(sFont);
			pKey->SetName("Keys");
			ActorUtil::LoadCommandsFromMetrics(*pKey, sGroup);
			pKey->HandleMessage(Message("Init"));
			std::string sLabel = g_szKeys[r][c];
			if (r == SPECIAL_ROW && !sLabel.empty() && THEME != nullptr && THEME->HasString(sGroup, sLabel))
				sLabel = THEME->GetString(sGroup, sLabel);
			pKey->SetText(sLabel);
			m_ptextKeys[r][c] = pKey;
			AddChild(pKey);
		}
	}

	m_sndChange.Load(THEME != nullptr ? THEME->GetPathS(sGroup, "change") : std::string(), true);
}

void ScreenTextEntryVisual::BeginScreen()
{
	ScreenTextEntry::BeginScreen();
	m_iFocusX = 0;
	m_iFocusY = 0;

	const float fStartX = ROW_START_X, fStartY = ROW_START_Y;
	const float fEndX = ROW_END_X, fEndY = ROW_END_Y;
	for (int r = 0; r < NUM_KEYBOARD_ROWS; ++r)
		for (int c = 0; c < KEYS_PER_ROW; ++c)
		{
			TweenState &state = m_ptextKeys[r][c]->DestTweenState();
			state.fX = std::round((fEndX - fStartX) * c / (KEYS_PER_ROW - 1) + fStartX);
			state.fY = std::round((fEndY - fStartY) * r / (NUM_KEYBOARD_ROWS - 1) + fStartY);
		}
	PositionCursor();
}

void ScreenTextEntryVisual::PositionCursor()
{
	const TweenState &key = m_ptextKeys[m_iFocusY][m_iFocusX]->GetCurrentState();
	TweenState &cursor = m_sprCursor->DestTweenState();
	cursor.fX = key.fX;
	cursor.fY = key.fY;
	m_sprCursor->HandleMessage(Message(m_iFocusY == SPECIAL_ROW ? "SpecialKey" : "RegularKey"));
}

void ScreenTextEntryVisual::MoveX(int iDir)
{
	do
		m_iFocusX = Wrap(m_iFocusX + iDir, KEYS_PER_ROW);
	while (g_szKeys[m_iFocusY][m_iFocusX][0] == '\0');
	m_sndChange.Play(true);
	PositionCursor();
}

void ScreenTextEntryVisual::MoveY(int iDir)
{
	do
	{
		m_iFocusY = Wrap(m_iFocusY + iDir, NUM_KEYBOARD_ROWS);
		if (m_iFocusY == SPECIAL_ROW && g_szKeys[SPECIAL_ROW][m_iFocusX][0] == '\0')
		{
			// Column - 1, the column itself, then + 1, + 2 ... until a special key.
			for (int iOffset = -1;; ++iOffset)
			{
				const int iCol = Wrap(m_iFocusX + iOffset, KEYS_PER_ROW);
				if (g_szKeys[SPECIAL_ROW][iCol][0] != '\0')
				{
					m_iFocusX = iCol;
					break;
				}
			}
		}
	} while (g_szKeys[m_iFocusY][m_iFocusX][0] == '\0');
	m_sndChange.Play(true);
	PositionCursor();
}

bool ScreenTextEntryVisual::MenuLeft(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	MoveX(-1);
	return true;
}

bool ScreenTextEntryVisual::MenuRight(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	MoveX(+1);
	return true;
}

bool ScreenTextEntryVisual::MenuUp(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	MoveY(-1);
	return true;
}

bool ScreenTextEntryVisual::MenuDown(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	MoveY(+1);
	return true;
}

bool ScreenTextEntryVisual::MenuStart(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	if (m_iFocusY == SPECIAL_ROW)
	{
		switch (m_iFocusX)
		{
		case SPACE_COLUMN: AppendToAnswer(" "); return true;
		case BACKSPACE_COLUMN: RemoveLastCharacter(); return true;
		case CANCEL_COLUMN: Finish(true); return true;
		case DONE_COLUMN: Finish(false); return true;
		default: return false;
		}
	}
	const char *szLabel = g_szKeys[m_iFocusY][m_iFocusX];
	if (szLabel[0] == '\0')
		return false;
	AppendToAnswer(szLabel);
	return true;
}

void ScreenTextEntryVisual::OnKeyboardText()
{
	m_iFocusY = SPECIAL_ROW;
	m_iFocusX = DONE_COLUMN;
	PositionCursor();
}
