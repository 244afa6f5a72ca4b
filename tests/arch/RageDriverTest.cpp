#include <gtest/gtest.h>

#include <memory>

#include "Dialog.h"
#include "DialogDriver.h"
#include "DialogDriver_Null.h"
#include "RageDriver.h"

namespace
{
	struct PulseDriver : RageDriver
	{
	};
	struct OtherDriver : RageDriver
	{
	};
	RageDriver *MakePulse() { return new PulseDriver; }
	RageDriver *MakeOther() { return new OtherDriver; }
	RageDriver *MakeNothing() { return nullptr; }

	// Registries live in zero-initialised static storage, as in driver kinds.
	DriverRegistry g_SoundRegistry;
	DriverRegistry g_MovieRegistry;
	DriverRegistry g_EmptyRegistry;

	RegisterRageDriver g_RegisterPulse(g_SoundRegistry, "Pulse", MakePulse);
	RegisterRageDriver g_RegisterSoundNull(g_SoundRegistry, "Null", MakeNothing);
	// The same name in another registry is no clash.
	RegisterRageDriver g_RegisterMovieNull(g_MovieRegistry, "Null", MakeOther);
}

TEST(DriverRegistry, FindsNamesInAnyLetterCaseOnly)
{
	struct Case
	{
		const char *name;
		bool found;
	};
	const Case cases[] = {
		{"Pulse", true}, {"pulse", true}, {"PULSE", true}, {"pUlSe", true},
		{"Puls", false}, {"Pulse ", false}, {"Pulses", false}, {"", false},
	};
	for (const Case &c : cases)
	{
		std::unique_ptr<RageDriver> driver(CreateDriverByName(g_SoundRegistry, c.name));
		EXPECT_EQ(driver != nullptr, c.found) << "'" << c.name << "'";
		if (driver)
		{
			EXPECT_NE(dynamic_cast<PulseDriver *>(driver.get()), nullptr);
		}
	}
}

TEST(DriverRegistry, RegistriesAreSeparate)
{
	std::unique_ptr<RageDriver> movie(CreateDriverByName(g_MovieRegistry, "NULL"));
	EXPECT_NE(dynamic_cast<OtherDriver *>(movie.get()), nullptr);
	// A factory that makes nothing answers null through the registry.
	EXPECT_EQ(CreateDriverByName(g_SoundRegistry, "null"), nullptr);
	EXPECT_EQ(CreateDriverByName(g_MovieRegistry, "Pulse"), nullptr);
}

TEST(DriverRegistry, EmptyRegistryAnswersNullAndMakesNoMap)
{
	EXPECT_EQ(CreateDriverByName(g_EmptyRegistry, "Pulse"), nullptr);
	EXPECT_EQ(CreateDriverByName(g_EmptyRegistry, ""), nullptr);
	EXPECT_EQ(g_EmptyRegistry.m_pRegistrees, nullptr);
}

TEST(DriverRegistry, EmptyNameIsFoundOnlyWhenRegistered)
{
	static DriverRegistry registry;
	RegisterRageDriver registerEmpty(registry, "", MakePulse);
	std::unique_ptr<RageDriver> driver(CreateDriverByName(registry, ""));
	EXPECT_NE(driver, nullptr);
	EXPECT_EQ(CreateDriverByName(registry, "x"), nullptr);
}

TEST(DriverRegistry, NamesCompareThroughTheLatin1UpperCaseTable)
{
	static DriverRegistry registry;
	RegisterRageDriver registerLatin(registry, "caf\xE9", MakePulse);
	std::unique_ptr<RageDriver> driver(CreateDriverByName(registry, "CAF\xC9"));
	EXPECT_NE(driver, nullptr);
	// 0xF7 (division sign) has no capital: it does not match 0xD7.
	RegisterRageDriver registerDivision(registry, "a\xF7", MakePulse);
	EXPECT_EQ(CreateDriverByName(registry, "A\xD7"), nullptr);
}

TEST(DriverRegistryDeathTest, SameNameTwiceInOneRegistryEndsTheProgram)
{
	auto registerTwice = [] {
		static DriverRegistry registry;
		RegisterRageDriver first(registry, "Null", MakePulse);
		RegisterRageDriver second(registry, "NULL", MakePulse);
	};
	EXPECT_EXIT(registerTwice(),
		testing::ExitedWithCode(1), "Assertion 'm_pRegistrees->find\\(sName\\) == m_pRegistrees->end\\(\\)' failed");
}

// The engine library's own static initialisers register drivers too: the null
// dialog driver is there before main runs, found as "null" in the driver list.
TEST(DriverRegistry, EngineRegistrationsSurviveLinking)
{
	std::unique_ptr<DialogDriver> driver(DialogDriver::Create());
	ASSERT_NE(driver, nullptr);
	EXPECT_NE(dynamic_cast<DialogDriver_Null *>(driver.get()), nullptr);
}

TEST(DialogDriverRegistryDeathTest, SameNameTwiceEndsTheProgram)
{
	EXPECT_EXIT(DialogDriverRegistration("nULL", [] { return static_cast<DialogDriver *>(new DialogDriver_Null); }),
	            testing::ExitedWithCode(1),
	            "Assertion 'g_pRegistrees->find\\(sName\\) == g_pRegistrees->end\\(\\)' failed");
}
