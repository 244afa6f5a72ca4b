#pragma once
// A user-visible text looked up by group and name in the current language.
// The look-up is a replaceable implementation: until a theme installs its
// own, a localized string reads as its name.

#include <string>

#include "ThemeMetric.h"

class ILocalizedStringImpl
{
public:
	virtual ~ILocalizedStringImpl() = default;
	virtual void Load(const std::string &group, const std::string &name) = 0;
	virtual const std::string &GetText() const = 0;
};

// The text is the name; the group is ignored.
class LocalizedStringImplDefault : public ILocalizedStringImpl
{
public:
	static ILocalizedStringImpl *Create();
	void Load(const std::string &group, const std::string &name) override;
	const std::string &GetText() const override;

private:
	std::string m_sValue;
};

// Reads the text from the current theme's language files and re-reads it
// with every other metric object when the theme or language changes.
class LocalizedStringImplThemeMetric : public ILocalizedStringImpl, public ThemeMetric<std::string>
{
public:
	static ILocalizedStringImpl *Create();

	void Load(const std::string &group, const std::string &name) override;
	const std::string &GetText() const override;
	// Re-reads the text; the same operation as the metric's Read.
	virtual void Reread();
	void Read() override { Reread(); }
};

class LocalizedString
{
public:
	using MakeLocalizer = ILocalizedStringImpl *(*)();

	LocalizedString(const std::string &group, const std::string &name);
	LocalizedString(const LocalizedString &other);
	LocalizedString &operator=(const LocalizedString &) = delete;
	~LocalizedString();

	void Load(const std::string &group, const std::string &name);
	const std::string &GetValue() const;
	// A fresh implementation from the current factory, loaded again.
	void CreateImpl();

	// Every localized string, existing and future, gets a fresh
	// implementation from `factory`, loaded with its group and name.
	static void SetLocalizerFactory(MakeLocalizer factory);

private:
	std::string m_sGroup;
	std::string m_sName;
	ILocalizedStringImpl *m_pImpl = nullptr;
};
