#include "RageMath.h"

#include "RageException.h"
#include "RageUtil.h"
#include "SpriteVertex.h"

#include <algorithm>

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace
{
	constexpr float PI = 3.1415927f;
	constexpr float TWO_PI = 6.2831855f;
	constexpr float DEGREES_TO_RADIANS = PI / 180.0f;

	float Radians(float degrees) { return degrees * DEGREES_TO_RADIANS; }

	Vector4 HamiltonProduct(const Vector4 &a, const Vector4 &b)
	{
		return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
		        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
	}

	// Divides by the length when it is above zero; a zero quaternion stays zero.
	Vector4 NormalizedIfNonZero(Vector4 q)
	{
		const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
		if (lengthSquared > 0)
		{
			const float length = std::sqrt(lengthSquared);
			q = {q.x / length, q.y / length, q.z / length, q.w / length};
		}
		return q;
	}

	float Dot(const Vector3 &a, const Vector3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

	// The low eight bits of the truncated channel value; values outside the
	// 64-bit range (or NaN) give 0 rather than undefined behaviour.
	uint8_t LerpChannel(uint8_t a, uint8_t b, float t)
	{
		const float value = (float(b) - float(a)) * t + float(a);
		if (!(std::fabs(value) < 9.2e18f))
			return 0;
		return static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF);
	}
}

const Matrix4 IdentityMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

Matrix4::Matrix4(float v00, float v01, float v02, float v03, float v10, float v11, float v12, float v13, float v20,
                 float v21, float v22, float v23, float v30, float v31, float v32, float v33)
	: m{v00, v01, v02, v03, v10, v11, v12, v13, v20, v21, v22, v23, v30, v31, v32, v33}
{
}

Matrix4 Matrix4::GetTranspose() const
{
	Matrix4 out;
	TransposeMatrix(out, *this);
	return out;
}

void NormalizeVector2(Vector2 &out, const Vector2 &in)
{
	const float scale = 1.0f / std::sqrt(in.x * in.x + in.y * in.y);
	out = {in.x * scale, in.y * scale};
}

void NormalizeVector3(Vector3 &out, const Vector3 &in)
{
	const float scale = 1.0f / std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z);
	out = {in.x * scale, in.y * scale, in.z * scale};
}

void NormalizeFloatList(std::vector<float> &values)
{
	if (values.size() != 3)
		FAIL_M("Can't normalize a non-3D vector.");
	Vector3 v(values[0], values[1], values[2]);
	NormalizeVector3(v, v);
	values = {v.x, v.y, v.z};
}

void CrossVector3(Vector3 &out, const Vector3 &a, const Vector3 &b)
{
	out.x = a.y * b.z - a.z * b.y;
	out.y = a.z * b.x - a.x * b.z;
	out.z = a.x * b.y - a.y * b.x;
}

void TransformCoord(Vector3 &out, const Vector3 &v, const Matrix4 &m)
{
	const float w = v.x * m[3] + v.y * m[7] + v.z * m[11] + m[15];
	out = {(v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12]) / w, (v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13]) / w,
	       (v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]) / w};
}

void TransformNormal(Vector3 &out, const Vector3 &v, const Matrix4 &m)
{
	out = {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
	       v.x * m[2] + v.y * m[6] + v.z * m[10]};
}

void TransformVector4(Vector4 &out, const Vector4 &v, const Matrix4 &m)
{
	out = {v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
	       v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14], v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]};
}

void RotateVector3AroundAxis(Vector3 &v, const Vector3 &axis, float radians)
{
	const float half = radians * 0.5f;
	const float s = std::sin(half);
	const Vector4 q(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
	const Vector4 a = NormalizedIfNonZero(HamiltonProduct(q, Vector4(v.x, v.y, v.z, 0)));
	const Vector4 b = NormalizedIfNonZero(HamiltonProduct(a, Vector4(-q.x, -q.y, -q.z, q.w)));
	v = {b.x, b.y, b.z};
}

void ResetBoundingBox(Vector3 &min, Vector3 &max)
{
	min = {FLT_MAX, FLT_MAX, FLT_MAX};
	max = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
}

void ExpandBoundingBox(const Vector3 &p, Vector3 &min, Vector3 &max)
{
	min = {std::min(p.x, min.x), std::min(p.y, min.y), std::min(p.z, min.z)};
	max = {std::max(p.x, max.x), std::max(p.y, max.y), std::max(p.z, max.z)};
}

void MatrixIdentity(Matrix4 &out) { out = IdentityMatrix; }

void MultiplyMatrix4(Matrix4 &out, const Matrix4 &a, const Matrix4 &b)
{
	Matrix4 result;
	for (int i = 0; i < 4; ++i)
	{
		for (int j = 0; j < 4; ++j)
		{
			result[4 * i + j] = b[4 * i] * a[j] + b[4 * i + 1] * a[4 + j] + b[4 * i + 2] * a[8 + j] +
			                    b[4 * i + 3] * a[12 + j];
		}
	}
	out = result;
}

void TransposeMatrix(Matrix4 &out, const Matrix4 &in)
{
	for (int r = 0; r < 4; ++r)
	{
		for (int c = 0; c < 4; ++c)
			out[4 * c + r] = in[4 * r + c];
	}
}

void MatrixTranslation(Matrix4 &out, float x, float y, float z)
{
	out = IdentityMatrix;
	out[12] = x;
	out[13] = y;
	out[14] = z;
}

void MatrixScaling(Matrix4 &out, float x, float y, float z)
{
	out = IdentityMatrix;
	out[0] = x;
	out[5] = y;
	out[10] = z;
}

void MatrixSkewX(Matrix4 &out, float amount)
{
	out = IdentityMatrix;
	out[4] = amount;
}

void MatrixSkewY(Matrix4 &out, float amount)
{
	out = IdentityMatrix;
	out[1] = amount;
}

void MatrixRotationX(Matrix4 &out, float degrees)
{
	const float r = Radians(degrees), s = std::sin(r), c = std::cos(r);
	out = IdentityMatrix;
	out[5] = c;
	out[6] = -s;
	out[9] = s;
	out[10] = c;
}

void MatrixRotationY(Matrix4 &out, float degrees)
{
	const float r = Radians(degrees), s = std::sin(r), c = std::cos(r);
	out = IdentityMatrix;
	out[0] = c;
	out[2] = s;
	out[8] = -s;
	out[10] = c;
}

void MatrixRotationZ(Matrix4 &out, float degrees)
{
	const float r = Radians(degrees), s = std::sin(r), c = std::cos(r);
	out = IdentityMatrix;
	out[0] = c;
	out[1] = s;
	out[4] = -s;
	out[5] = c;
}

void MatrixRotationXYZ(Matrix4 &out, float x, float y, float z)
{
	const float rx = Radians(x), ry = Radians(y), rz = Radians(z);
	const float sx = std::sin(rx), cx = std::cos(rx);
	const float sy = std::sin(ry), cy = std::cos(ry);
	const float sz = std::sin(rz), cz = std::cos(rz);
	out = Matrix4(cy * cz, sx * sy * cz + cx * sz, cx * sy * cz - sx * sz, 0, //
	              -cy * sz, cx * cz - sx * sy * sz, -cx * sy * sz - sx * cz, 0, //
	              -sy, sx * cy, cx * cy, 0, //
	              0, 0, 0, 1);
}

void MatrixFromEulerAngles(Matrix4 &out, const Vector3 &angles)
{
	const auto toRadians = [](float a) { return 2.0f * a * PI / 360.0f; };
	const float r0 = toRadians(angles.x), r1 = toRadians(angles.y), r2 = toRadians(angles.z);
	const float s0 = std::sin(r0), c0 = std::cos(r0);
	const float s1 = std::sin(r1), c1 = std::cos(r1);
	const float s2 = std::sin(r2), c2 = std::cos(r2);
	out = Matrix4(c1 * c2, c1 * s2, -s1, 0, //
	              s0 * s1 * c2 - c0 * s2, s0 * s1 * s2 + c0 * c2, s0 * c1, 0, //
	              c0 * s1 * c2 + s0 * s2, c0 * s1 * s2 - s0 * c2, c0 * c1, 0, //
	              0, 0, 0, 1);
}

void MatrixFromQuaternion(Matrix4 &out, const Vector4 &q)
{
	const float x = q.x, y = q.y, z = q.z, w = q.w;
	out = Matrix4(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, //
	              2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, //
	              2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, //
	              0, 0, 0, 1);
}

Matrix4 MatrixLookAt(Vector3 eye, Vector3 centre, Vector3 up)
{
	Vector3 f = eye - centre;
	NormalizeVector3(f, f);
	Vector3 s, u;
	CrossVector3(s, up, f);
	CrossVector3(u, f, s);
	NormalizeVector3(s, s);
	NormalizeVector3(u, u);
	return Matrix4(s.x, u.x, f.x, 0, //
	               s.y, u.y, f.y, 0, //
	               s.z, u.z, f.z, 0, //
	               -Dot(s, eye), -Dot(u, eye), -Dot(f, eye), 1);
}

void MultiplyQuaternion(Vector4 &out, const Vector4 &a, const Vector4 &b)
{
	out = NormalizedIfNonZero(HamiltonProduct(a, b));
}

Vector4 QuaternionFromPitch(float degrees)
{
	const float h = Radians(degrees) * 0.5f;
	return {-std::sin(h), 0, 0, std::cos(h)};
}

Vector4 QuaternionFromHeading(float degrees)
{
	const float h = Radians(degrees) * 0.5f;
	return {0, -std::sin(h), 0, std::cos(h)};
}

Vector4 QuaternionFromRoll(float degrees)
{
	const float h = Radians(degrees) * 0.5f;
	return {0, 0, -std::sin(h), std::cos(h)};
}

void QuaternionFromEuler(Vector4 &out, const Vector3 &angles)
{
	const auto half = [](float a) { return (PI * a / 180.0f) * 0.5f; };
	const float hx = half(angles.x), hy = half(angles.y), hz = half(angles.z);
	const float sX = std::sin(hx), cX = std::cos(hx);
	const float sY = std::sin(hy), cY = std::cos(hy);
	const float sZ = std::sin(hz), cZ = std::cos(hz);
	out = {sX * cY * cZ - cX * sY * sZ, cX * sY * cZ + sX * cY * sZ, cX * cY * sZ - sX * sY * cZ,
	       cX * cY * cZ + sX * sY * sZ};
}

void QuaternionFromHeadingPitchRoll(Vector4 &out, const Vector3 &headingPitchRoll)
{
	QuaternionFromEuler(out, Vector3(headingPitchRoll.y, headingPitchRoll.x, headingPitchRoll.z));
}

void SlerpQuaternion(Vector4 &out, const Vector4 &from, const Vector4 &toIn, float t)
{
	Vector4 to = toIn;
	float cosine = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
	if (cosine < 0)
	{
		cosine = -cosine;
		to = {-to.x, -to.y, -to.z, -to.w};
	}
	float k0, k1;
	if (cosine < 0.9999f)
	{
		const float theta = std::acos(cosine);
		const float sinTheta = std::sin(theta);
		k0 = std::sin((1 - t) * theta) / sinTheta;
		k1 = std::sin(t * theta) / sinTheta;
	}
	else
	{
		k0 = 1 - t;
		k1 = t;
	}
	out = {k0 * from.x + k1 * to.x, k0 * from.y + k1 * to.y, k0 * from.z + k1 * to.z, k0 * from.w + k1 * to.w};
}

float SquareWave(float x)
{
	float r = std::fmod(x, TWO_PI);
	if (r < 0.01f)
		r += TWO_PI;
	return r >= PI ? -1.0f : 1.0f;
}

float TriangleWave(float x)
{
	float r = std::fmod(x, TWO_PI);
	if (r < 0)
		r += TWO_PI;
	const float p = r * 0.31830987f;
	if (p < 0.5f)
		return 2 * p;
	if (p < 1.5f)
		return float(1.0 - 2.0 * (double(p) - 0.5));
	return float(2.0 * double(p) - 4.0);
}

void LerpSpriteVertex(SpriteVertex &out, const SpriteVertex &a, const SpriteVertex &b, float t)
{
	const auto lerp = [t](float from, float to) { return (to - from) * t + from; };
	SpriteVertex v;
	v.p = {lerp(a.p.x, b.p.x), lerp(a.p.y, b.p.y), lerp(a.p.z, b.p.z)};
	v.n = {lerp(a.n.x, b.n.x), lerp(a.n.y, b.n.y), lerp(a.n.z, b.n.z)};
	v.c.b = LerpChannel(a.c.b, b.c.b, t);
	v.c.g = LerpChannel(a.c.g, b.c.g, t);
	v.c.r = LerpChannel(a.c.r, b.c.r, t);
	v.c.a = LerpChannel(a.c.a, b.c.a, t);
	v.t = {lerp(a.t.x, b.t.x), lerp(a.t.y, b.t.y)};
	out = v;
}

void MoveTowardValue(float &value, float goal, float step)
{
	if (!(step >= 0))
		FAIL_M(FormatString("to_move: %f < 0", step));
	if (value == goal)
		return;
	const float delta = goal - value;
	const float signedStep = step * delta / std::fabs(delta);
	if (std::fabs(signedStep) <= std::fabs(delta))
		value += signedStep;
	else
		value += delta;
}

float PositiveFmod(float x, float y) { return std::fmod(std::fmod(x, y) + y, y); }

int NextPowerOfTwo(int x)
{
	if (x <= 1)
		return 1;
	int32_t v = x - 1;
	v |= v >> 1;
	v |= v >> 2;
	v |= v >> 4;
	v |= v >> 8;
	v |= v >> 16;
	const uint32_t sum = static_cast<uint32_t>(v) + 1u;
	return sum == 0 ? 1 : static_cast<int>(sum);
}

float MeanOf(const float *first, const float *last)
{
	if (first == last)
		return 0;
	float sum = 0, compensation = 0;
	for (const float *e = first; e != last; ++e)
	{
		const float y = *e - compensation;
		const float t = sum + y;
		compensation = (t - sum) - y;
		sum = t;
	}
	return sum / float(last - first);
}

float StandardDeviationOf(const float *first, const float *last, bool sample)
{
	const float mean = MeanOf(first, last);
	float sum = 0;
	for (const float *e = first; e != last; ++e)
		sum += (*e - mean) * (*e - mean);
	const float count = float(last - first);
	return std::sqrt(sum / (sample ? count - 1 : count));
}

bool FitLineLeastSquares(const std::vector<std::pair<float, float>> &points, float &slope, float &intercept,
                         float &error)
{
	if (points.empty())
		return false;
	const float n = float(points.size());
	float sx = 0, sy = 0, sxx = 0, sxy = 0;
	for (const auto &[x, y] : points)
	{
		sx += x;
		sy += y;
		sxx += x * x;
		sxy += x * y;
	}
	const float d = n * sxx - sx * sx;
	slope = (n * sxy - sx * sy) / d;
	intercept = (sxx * sy - sxy * sx) / d;
	float squares = 0;
	for (const auto &[x, y] : points)
	{
		const float distance = slope * x + intercept - y;
		squares += distance * distance;
	}
	error = std::sqrt(squares / n);
	return true;
}
