#include "RageMath.h"
#include "SpriteVertex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace
{
	constexpr float Eps = 1e-5f;

	void ExpectNear(const Vector3 &actual, const Vector3 &expected, const std::string &what)
	{
		EXPECT_NEAR(actual.x, expected.x, Eps) << what;
		EXPECT_NEAR(actual.y, expected.y, Eps) << what;
		EXPECT_NEAR(actual.z, expected.z, Eps) << what;
	}

	void ExpectNear(const Matrix4 &actual, const Matrix4 &expected, const std::string &what)
	{
		for (int i = 0; i < 16; ++i)
			EXPECT_NEAR(actual[i], expected[i], Eps) << what << " entry " << i;
	}

	Matrix4 Make(const std::function<void(Matrix4 &)> &build)
	{
		Matrix4 m;
		build(m);
		return m;
	}

	Matrix4 FromQuaternion(const Vector4 &q)
	{
		Matrix4 m;
		MatrixFromQuaternion(m, q);
		return m;
	}
}

TEST(Matrices, MapPointsAsDocumented)
{
	Matrix4 translateThenScale;
	MultiplyMatrix4(translateThenScale, Make([](Matrix4 &m) { MatrixTranslation(m, 1, 2, 3); }),
	                Make([](Matrix4 &m) { MatrixScaling(m, 2, 2, 2); }));

	const struct
	{
		const char *name;
		Matrix4 matrix;
		Vector3 in, out;
	} cases[] = {
		{"scale then translate", translateThenScale, {1, 1, 1}, {3, 4, 5}},
		{"rotation Z 90", Make([](Matrix4 &m) { MatrixRotationZ(m, 90); }), {1, 0, 0}, {0, 1, 0}},
		{"rotation X 90", Make([](Matrix4 &m) { MatrixRotationX(m, 90); }), {0, 1, 0}, {0, 0, -1}},
		{"rotation Y 90", Make([](Matrix4 &m) { MatrixRotationY(m, 90); }), {1, 0, 0}, {0, 0, 1}},
		{"skew X", Make([](Matrix4 &m) { MatrixSkewX(m, 0.5f); }), {1, 2, 3}, {2, 2, 3}},
		{"skew Y", Make([](Matrix4 &m) { MatrixSkewY(m, 0.5f); }), {2, 1, 3}, {2, 2, 3}},
		{"look at", MatrixLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0}), {1, 2, 3}, {1, 2, -2}},
	};
	for (const auto &c : cases)
	{
		Vector3 out;
		TransformCoord(out, c.in, c.matrix);
		ExpectNear(out, c.out, c.name);
	}
}

TEST(Matrices, MultiplyReadsInputsBeforeWriting)
{
	Matrix4 m, scale;
	MatrixTranslation(m, 1, 2, 3);
	MatrixScaling(scale, 2, 2, 2);
	Matrix4 expected;
	MultiplyMatrix4(expected, m, scale);
	MultiplyMatrix4(m, m, scale);
	ExpectNear(m, expected, "in place");
}

TEST(Matrices, LookAtDownZIsATranslation)
{
	Matrix4 expected = IdentityMatrix;
	expected[14] = -5;
	ExpectNear(MatrixLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0}), expected, "look at");
}

TEST(Matrices, CombinedRotationsAgree)
{
	const float x = 30, y = -50, z = 110;
	Matrix4 rx, ry, rz, xy, expected, actual;
	MatrixRotationX(rx, x);
	MatrixRotationY(ry, y);
	MatrixRotationZ(rz, z);
	MultiplyMatrix4(xy, rx, ry);
	MultiplyMatrix4(expected, xy, rz);
	MatrixRotationXYZ(actual, x, y, z);
	ExpectNear(actual, expected, "MatrixRotationXYZ");

	const Vector3 angles(20, 35, -70);
	Vector4 q;
	QuaternionFromEuler(q, angles);
	Matrix4 euler;
	MatrixFromEulerAngles(euler, angles);
	ExpectNear(FromQuaternion(q), euler, "Euler quaternion");

	Vector4 hpr;
	QuaternionFromHeadingPitchRoll(hpr, Vector3(35, 20, -70));
	ExpectNear(FromQuaternion(hpr), euler, "heading pitch roll");
}

TEST(Quaternions, SingleAxisTurnsMatchTheMatrices)
{
	for (float d : {0.f, 30.f, 90.f, -145.f})
	{
		const std::string what = "degrees " + std::to_string(d);
		ExpectNear(FromQuaternion(QuaternionFromPitch(d)), Make([d](Matrix4 &m) { MatrixRotationX(m, d); }), what);
		ExpectNear(FromQuaternion(QuaternionFromHeading(d)), Make([d](Matrix4 &m) { MatrixRotationY(m, d); }), what);
		ExpectNear(FromQuaternion(QuaternionFromRoll(d)), Make([d](Matrix4 &m) { MatrixRotationZ(m, -d); }), what);
	}
}

TEST(Quaternions, ProductMatchesMatrixProductAndNormalises)
{
	const Vector4 a = QuaternionFromPitch(40), b = QuaternionFromRoll(-75);
	Vector4 ab;
	MultiplyQuaternion(ab, a, b);
	Matrix4 expected;
	MultiplyMatrix4(expected, FromQuaternion(a), FromQuaternion(b));
	ExpectNear(FromQuaternion(ab), expected, "product");

	Vector4 out;
	MultiplyQuaternion(out, Vector4(0, 0, 0, 2), Vector4(0, 0, 0, 2));
	EXPECT_FLOAT_EQ(out.w, 1);
	MultiplyQuaternion(out, Vector4(), Vector4());
	EXPECT_EQ(out.w, 0);
	EXPECT_EQ(out.x, 0);
}

TEST(Quaternions, SlerpEndsAndShortArc)
{
	const Vector4 from = QuaternionFromPitch(10), to = QuaternionFromPitch(100);
	Vector4 out;
	SlerpQuaternion(out, from, to, 0);
	EXPECT_NEAR(out.x, from.x, Eps);
	EXPECT_NEAR(out.w, from.w, Eps);
	SlerpQuaternion(out, from, to, 1);
	EXPECT_NEAR(out.x, to.x, Eps);
	EXPECT_NEAR(out.w, to.w, Eps);

	// The negated target is the same rotation: the shorter arc gives the same halfway point.
	Vector4 viaNegated;
	SlerpQuaternion(out, from, to, 0.5f);
	SlerpQuaternion(viaNegated, from, Vector4(-to.x, -to.y, -to.z, -to.w), 0.5f);
	EXPECT_NEAR(out.x, viaNegated.x, Eps);
	EXPECT_NEAR(out.w, viaNegated.w, Eps);

	// Nearly equal quaternions blend linearly.
	const Vector4 p(0, 0, 0, 1), q(0.0099998f, 0, 0, 0.99995f);
	SlerpQuaternion(out, p, q, 0.5f);
	EXPECT_FLOAT_EQ(out.x, 0.5f * q.x);
	EXPECT_FLOAT_EQ(out.w, 0.5f * (p.w + q.w));
}

TEST(Vectors, CrossTransformAndRotate)
{
	Vector3 out;
	CrossVector3(out, {1, 0, 0}, {0, 1, 0});
	ExpectNear(out, {0, 0, 1}, "cross x y");
	CrossVector3(out, {0, 0, 1}, {0.6f, 0.8f, 0});
	ExpectNear(out, {-0.8f, 0.6f, 0}, "cross");

	Matrix4 m;
	MatrixTranslation(m, 7, 8, 9);
	TransformNormal(out, {1, 2, 3}, m);
	ExpectNear(out, {1, 2, 3}, "normal ignores translation");

	Matrix4 divideByX = IdentityMatrix;
	divideByX[3] = 1;
	divideByX[15] = 0;
	TransformCoord(out, {2, 4, 6}, divideByX);
	ExpectNear(out, {1, 2, 3}, "projective divide");

	Vector4 v4;
	TransformVector4(v4, Vector4(1, 2, 3, 0), m);
	EXPECT_FLOAT_EQ(v4.x, 1);
	EXPECT_FLOAT_EQ(v4.w, 0);

	Vector3 v(2, 0, 0);
	RotateVector3AroundAxis(v, {0, 0, 1}, float(M_PI / 2));
	ExpectNear(v, {0, 1, 0}, "axis rotation");

	Vector3 zero;
	RotateVector3AroundAxis(zero, {0, 0, 1}, 1);
	ExpectNear(zero, {0, 0, 0}, "zero stays zero");
}

TEST(Vectors, NormaliseAndBoundingBox)
{
	Vector3 v;
	NormalizeVector3(v, {3, 0, 4});
	ExpectNear(v, {0.6f, 0, 0.8f}, "normalise");
	Vector2 v2;
	NormalizeVector2(v2, {0, -2});
	EXPECT_FLOAT_EQ(v2.y, -1);
	std::vector<float> list = {0, 3, 4};
	NormalizeFloatList(list);
	EXPECT_FLOAT_EQ(list[2], 0.8f);

	Vector3 min, max;
	ResetBoundingBox(min, max);
	ExpandBoundingBox({1, -2, 3}, min, max);
	ExpectNear(min, {1, -2, 3}, "min");
	ExpectNear(max, {1, -2, 3}, "max");
	ExpandBoundingBox({0, 5, 3}, min, max);
	ExpectNear(min, {0, -2, 3}, "min");
	ExpectNear(max, {1, 5, 3}, "max");
}

TEST(VectorsDeathTest, NormalisingAFourFloatListIsFatal)
{
	std::vector<float> list = {1, 2, 3, 4};
	EXPECT_DEATH(NormalizeFloatList(list), "Can't normalize a non-3D vector.");
}

TEST(Waveforms, Values)
{
	const std::pair<float, float> square[] = {{0, -1}, {0.5f, 1}, {3.2f, -1}, {-0.5f, -1}, {1, 1}};
	for (const auto &[x, y] : square)
		EXPECT_EQ(SquareWave(x), y) << x;
	const float pi = float(M_PI);
	const std::pair<float, float> triangle[] = {{0, 0}, {pi / 2, 1}, {pi, 0}, {-pi / 2, -1}, {3 * pi / 2, -1}};
	for (const auto &[x, y] : triangle)
		EXPECT_NEAR(TriangleWave(x), y, 1e-5f) << x;
}

TEST(LerpSpriteVertex, ChannelsKeepTheirLowEightBits)
{
	SpriteVertex a, b, out;
	a.p = {0, 0, 0};
	b.p = {2, 4, 6};
	a.c = VertexColor(0, 0, 0, 255);
	b.c = VertexColor(255, 255, 255, 255);
	a.t = {0, 1};
	b.t = {1, 0};
	LerpSpriteVertex(out, a, b, 0.5f);
	EXPECT_EQ(out.c.r, 127);
	EXPECT_EQ(out.c.a, 255);
	EXPECT_FLOAT_EQ(out.p.z, 3);
	EXPECT_FLOAT_EQ(out.t.x, 0.5f);
	LerpSpriteVertex(out, a, b, 2);
	EXPECT_EQ(out.c.r, 254); // 510 & 0xFF
	EXPECT_FLOAT_EQ(out.p.y, 8);
}

TEST(MoveTowardValue, StopsAtTheGoal)
{
	const struct
	{
		float value, goal, step, result;
	} cases[] = {{0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 3, 7}, {4, 4, 100, 4}, {5, 8, 0, 5}, {-1, -5, 10, -5}};
	for (const auto &c : cases)
	{
		float value = c.value;
		MoveTowardValue(value, c.goal, c.step);
		EXPECT_EQ(value, c.result) << c.value << " -> " << c.goal << " by " << c.step;
	}
}

TEST(MoveTowardValueDeathTest, NegativeOrNaNStepIsFatal)
{
	float value = 0;
	EXPECT_DEATH(MoveTowardValue(value, 1, -1), "to_move: -1.000000 < 0");
	EXPECT_DEATH(MoveTowardValue(value, 1, NAN), "to_move: nan < 0");
}

TEST(NumericFunctions, WrapRoundAndStatistics)
{
	EXPECT_FLOAT_EQ(PositiveFmod(-1, 360), 359);
	EXPECT_FLOAT_EQ(PositiveFmod(725, 360), 5);

	const std::pair<int, int> powers[] = {{INT_MIN, 1}, {-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {255, 256}, {256, 256}, {257, 512}};
	for (const auto &[x, p] : powers)
		EXPECT_EQ(NextPowerOfTwo(x), p) << x;

	const float four[] = {1, 2, 3, 4};
	EXPECT_FLOAT_EQ(MeanOf(four, four + 4), 2.5f);
	EXPECT_EQ(MeanOf(four, four), 0);

	const float eight[] = {2, 4, 4, 4, 5, 5, 7, 9};
	EXPECT_FLOAT_EQ(StandardDeviationOf(eight, eight + 8, false), 2);
	EXPECT_NEAR(StandardDeviationOf(eight, eight + 8, true), 2.138f, 1e-3f);
	EXPECT_EQ(StandardDeviationOf(eight, eight + 1, false), 0);
	EXPECT_TRUE(std::isnan(StandardDeviationOf(eight, eight + 1, true)));

	float slope = -1, intercept = -1, error = -1;
	EXPECT_FALSE(FitLineLeastSquares({}, slope, intercept, error));
	EXPECT_EQ(slope, -1);
	ASSERT_TRUE(FitLineLeastSquares({{0, 1}, {1, 3}, {2, 5}}, slope, intercept, error));
	EXPECT_FLOAT_EQ(slope, 2);
	EXPECT_FLOAT_EQ(intercept, 1);
	EXPECT_FLOAT_EQ(error, 0);
}
