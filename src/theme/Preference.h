#pragma once
// Named, typed settings with a default and a current value. Each preference
// is a global object; its constructor enters it in one process-wide list
// through which the preference files are read and written.

#include <string>

// The kind given at construction; only two flags derive from it.
enum PreferenceType : unsigned
{
	Mutable = 0,
	Immutable = 1,
	Ephemeral = 2,
	EphemeralImmutable = 3,
	Alias = 4,
};

class IPreference
{
public:
	IPreference(const std::string &name, PreferenceType type = Mutable);
	virtual ~IPreference();
	IPreference(const IPreference &) = delete;
	IPreference &operator=(const IPreference &) = delete;

	virtual void LoadDefault() = 0;
	// Reads the text into the default; false (default kept) when it does not read.
	virtual bool SetDefaultFromString(const std::string &text) = 0;
	virtual std::string ToString() const = 0;
	// Reads the text into the current value; the default when it does not read.
	virtual void FromString(const std::string &text) = 0;

	const std::string &GetName() const { return m_sName; }
	bool IsNotSaved() const { return m_bDoNotWrite; }
	bool IsImmutable() const { return m_bImmutable; }

	// The first preference whose name equals `name` without regard to case.
	static IPreference *FindByName(const std::string &name);
	static void LoadAllDefaults();

private:
	std::string m_sName;
	bool m_bDoNotWrite;
	bool m_bImmutable;
};

// Text forms of the values: write with "%i", "%u", "%f" or the text itself;
// reading returns false when the text is no value of the type.
namespace PreferenceText
{
	std::string Write(bool value);
	std::string Write(int value);
	std::string Write(unsigned value);
	std::string Write(float value);
	std::string Write(const std::string &value);
	bool Read(const std::string &text, bool &out);
	bool Read(const std::string &text, int &out);
	bool Read(const std::string &text, unsigned &out);
	bool Read(const std::string &text, float &out);
	bool Read(const std::string &text, std::string &out);
}

template <class T>
class Preference : public IPreference
{
public:
	using Validator = void (*)(T &value);

	Preference(const std::string &name, const T &defaultValue, Validator validator = nullptr, PreferenceType type = Mutable)
		: IPreference(name, type), m_currentValue(defaultValue), m_defaultValue(defaultValue), m_pfnValidate(validator)
	{
	}

	void LoadDefault() override { m_currentValue = m_defaultValue; }

	bool SetDefaultFromString(const std::string &text) override
	{
		T value;
		if (!PreferenceText::Read(text, value))
			return false;
		m_defaultValue = value;
		return true;
	}

	std::string ToString() const override { return PreferenceText::Write(m_currentValue); }

	void FromString(const std::string &text) override
	{
		if (!PreferenceText::Read(text, m_currentValue))
			m_currentValue = m_defaultValue;
		if (m_pfnValidate != nullptr)
			m_pfnValidate(m_currentValue);
	}

	const T &Get() const { return m_currentValue; }
	void Set(const T &value) { m_currentValue = value; }

private:
	T m_currentValue;
	T m_defaultValue;
	Validator m_pfnValidate;
};
