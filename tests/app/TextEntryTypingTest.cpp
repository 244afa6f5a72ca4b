// Typing into a text entry: each key press becomes its character through the
// input manager, shifted while the input filter holds a shift key.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArchHooks_Unix.h"
#include "InputFilter.h"
#include "LuaManager.h"
#include "MessageManager.h"
#include "RageInput.h"
#include "RageLog.h"
#include "ScreenTextEntry.h"

namespace
{
	class PasteHooks : public ArchHooks_Unix
	{
	public:
		std::string GetClipboard() override { return "pasted"; }
	};

	class TextEntryTyping : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			if (LOG == nullptr)
				LOG = new RageLog;
			new LuaManager;
			new MessageManager;
			INPUTFILTER = new InputFilter;
			INPUTMAN = new RageInput;
			m_pOldHooks = HOOKS;
			HOOKS = new PasteHooks;
			ScreenTextEntry::SetTextEntrySettings("Name?", "", 20);
			m_pEntry = std::make_unique<ScreenTextEntry>();
			m_pEntry->SetName("ScreenTextEntry");
			m_pEntry->Init();
			m_pEntry->BeginScreen();
			m_pEntry->Update(0);
		}
		void TearDown() override
		{
			m_pEntry.reset();
			delete HOOKS;
			HOOKS = m_pOldHooks;
			delete INPUTMAN;
			INPUTMAN = nullptr;
			delete INPUTFILTER;
			INPUTFILTER = nullptr;
			delete MESSAGEMAN;
			delete LUA;
			LUA = nullptr;
		}

		// A key going down or up: the input filter sees the change (as the
		// driver reports it) and the screen gets the event.
		void Key(DeviceButton button, bool bDown = true)
		{
			MappedInput input;
			input.DeviceI.device = DEVICE_KEYBOARD;
			input.DeviceI.button = button;
			input.DeviceI.down = bDown;
			input.DeviceI.level = bDown ? 1.0f : 0.0f;
			input.type = bDown ? IET_FIRST_PRESS : IET_RELEASE;
			INPUTFILTER->ButtonPressed(input.DeviceI);
			m_pEntry->Input(input);
		}
		void Type(DeviceButton button)
		{
			Key(button);
			Key(button, false);
		}

		std::unique_ptr<ScreenTextEntry> m_pEntry;
		ArchHooks *m_pOldHooks = nullptr;
	};
}

TEST_F(TextEntryTyping, ShiftTypesCapitalsAndSymbols)
{
	Type('h');
	Key(KEY_LSHIFT);
	Type('i');
	Type('1');
	Key(KEY_LSHIFT, false);
	Type('1');
	Key(KEY_RSHIFT);
	Type(KEY_KP_C0 + 2);
	Key(KEY_RSHIFT, false);
	Type(KEY_KP_C0 + 2);
	EXPECT_EQ(m_pEntry->GetAnswer(), "hI!1@2");
}

TEST_F(TextEntryTyping, KeysWithoutACharacterTypeNothing)
{
	for (DeviceButton button : {KEY_F1, KEY_KP_ENTER, KEY_LEFT, KEY_DEL})
		Type(button);
	EXPECT_EQ(m_pEntry->GetAnswer(), "");
}

TEST_F(TextEntryTyping, CtrlWinsOverShiftSoShiftCtrlVPastes)
{
	Key(KEY_LSHIFT);
	Key(KEY_LCTRL);
	Type('v');
	Key(KEY_LCTRL, false);
	Type('v');
	Key(KEY_LSHIFT, false);
	Type('v');
	EXPECT_EQ(m_pEntry->GetAnswer(), "pastedVv");
}
