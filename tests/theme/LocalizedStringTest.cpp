#include "LocalizedString.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Reads "group.name", as a theme-backed look-up would give a distinct text.
	class QualifiedName : public ILocalizedStringImpl
	{
	public:
		static ILocalizedStringImpl *Create() { return new QualifiedName; }
		void Load(const std::string &group, const std::string &name) override { m_sText = group + "." + name; }
		const std::string &GetText() const override { return m_sText; }

	private:
		std::string m_sText;
	};

	class LocalizedStringTest : public ::testing::Test
	{
	protected:
		void TearDown() override { LocalizedString::SetLocalizerFactory(LocalizedStringImplDefault::Create); }
	};
}

TEST_F(LocalizedStringTest, ReadsAsItsNameUntilAThemeLoads)
{
	LocalizedString text("ScreenEdit", "Save");
	EXPECT_EQ(text.GetValue(), "Save");
}

TEST_F(LocalizedStringTest, NewFactoryReachesExistingAndLaterStrings)
{
	LocalizedString before("ScreenEdit", "Save");
	LocalizedString copy(before);
	LocalizedString::SetLocalizerFactory(QualifiedName::Create);
	LocalizedString after("Screen", "Back");

	EXPECT_EQ(before.GetValue(), "ScreenEdit.Save");
	EXPECT_EQ(copy.GetValue(), "ScreenEdit.Save");
	EXPECT_EQ(after.GetValue(), "Screen.Back");

	after.Load("Other", "Name");
	EXPECT_EQ(after.GetValue(), "Other.Name");
}
