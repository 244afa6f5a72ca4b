#pragma once
// Small linear-algebra kit (vectors, 4x4 matrices, rotation quaternions,
// bounding boxes, waveforms) and shared numeric helpers. Single precision
// throughout; angles in degrees unless a function says radians.
//
// Matrices: entry (r, c) is m[4r + c]; points are row vectors multiplied on the
// left (p' = p * M), the translation is m[12..14]. Read column-major, the same
// floats are the layout OpenGL's matrix calls take.

#include <cstddef>
#include <utility>
#include <vector>

struct Vector2
{
	float x = 0, y = 0;
	Vector2() = default;
	Vector2(float x_, float y_) : x(x_), y(y_) {}
};

struct Vector3
{
	float x = 0, y = 0, z = 0;
	Vector3() = default;
	Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
	Vector3 operator+(const Vector3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
	Vector3 operator-(const Vector3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
	Vector3 operator*(float f) const { return {x * f, y * f, z * f}; }
};

// Also a rotation quaternion: (x, y, z) = axis * sin(angle/2), w = cos(angle/2).
struct Vector4
{
	float x = 0, y = 0, z = 0, w = 0;
	Vector4() = default;
	Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

struct Matrix4
{
	float m[16] = {};
	Matrix4() = default;
	Matrix4(float v00, float v01, float v02, float v03, float v10, float v11, float v12, float v13, float v20,
	        float v21, float v22, float v23, float v30, float v31, float v32, float v33);
	float &operator[](size_t i) { return m[i]; }
	float operator[](size_t i) const { return m[i]; }
	Matrix4 GetTranspose() const;
};

struct SpriteVertex;

extern const Matrix4 IdentityMatrix;

// Vectors and bounding boxes.
void NormalizeVector2(Vector2 &out, const Vector2 &in);
void NormalizeVector3(Vector3 &out, const Vector3 &in);
// The list must hold exactly three floats; anything else is fatal.
void NormalizeFloatList(std::vector<float> &values);
// out must be neither a nor b.
void CrossVector3(Vector3 &out, const Vector3 &a, const Vector3 &b);
void TransformCoord(Vector3 &out, const Vector3 &v, const Matrix4 &m);
void TransformNormal(Vector3 &out, const Vector3 &v, const Matrix4 &m);
void TransformVector4(Vector4 &out, const Vector4 &v, const Matrix4 &m);
// Turns v about a unit axis by an angle in radians; the result has unit length.
void RotateVector3AroundAxis(Vector3 &v, const Vector3 &axis, float radians);
void ResetBoundingBox(Vector3 &min, Vector3 &max);
void ExpandBoundingBox(const Vector3 &p, Vector3 &min, Vector3 &max);

// Matrices. MultiplyMatrix4 gives b * a in the row-vector reading: b applies first.
void MatrixIdentity(Matrix4 &out);
void MultiplyMatrix4(Matrix4 &out, const Matrix4 &a, const Matrix4 &b);
// out must not be in.
void TransposeMatrix(Matrix4 &out, const Matrix4 &in);
void MatrixTranslation(Matrix4 &out, float x, float y, float z);
void MatrixScaling(Matrix4 &out, float x, float y, float z);
void MatrixSkewX(Matrix4 &out, float amount);
void MatrixSkewY(Matrix4 &out, float amount);
void MatrixRotationX(Matrix4 &out, float degrees);
void MatrixRotationY(Matrix4 &out, float degrees);
void MatrixRotationZ(Matrix4 &out, float degrees);
// Turns about Z first, then Y, then X.
void MatrixRotationXYZ(Matrix4 &out, float x, float y, float z);
// Bone rotation: about X first, then Y, then Z.
void MatrixFromEulerAngles(Matrix4 &out, const Vector3 &angles);
void MatrixFromQuaternion(Matrix4 &out, const Vector4 &q);
Matrix4 MatrixLookAt(Vector3 eye, Vector3 centre, Vector3 up);

// Quaternions.
void MultiplyQuaternion(Vector4 &out, const Vector4 &a, const Vector4 &b);
Vector4 QuaternionFromPitch(float degrees);
Vector4 QuaternionFromHeading(float degrees);
Vector4 QuaternionFromRoll(float degrees);
void QuaternionFromEuler(Vector4 &out, const Vector3 &angles);
void QuaternionFromHeadingPitchRoll(Vector4 &out, const Vector3 &headingPitchRoll);
void SlerpQuaternion(Vector4 &out, const Vector4 &from, const Vector4 &to, float t);

// Waveforms of a phase in radians, and vertex interpolation.
float SquareWave(float x);
float TriangleWave(float x);
void LerpSpriteVertex(SpriteVertex &out, const SpriteVertex &a, const SpriteVertex &b, float t);

// Numeric helpers.

// Moves value toward goal by at most step; a negative or NaN step is fatal.
void MoveTowardValue(float &value, float goal, float step);
// Remainder of x by y in [0, y) for a positive y, whatever the sign of x.
float PositiveFmod(float x, float y);
// The least power of two not below x; 1 for x up to 1.
int NextPowerOfTwo(int x);
// Mean with compensated summation; 0 for an empty range.
float MeanOf(const float *first, const float *last);
// Divides by count - 1 when sample is true, else by count.
float StandardDeviationOf(const float *first, const float *last, bool sample);
// Least-squares line through (x, y) pairs and the RMS distance of the points
// from it; false for an empty list.
bool FitLineLeastSquares(const std::vector<std::pair<float, float>> &points, float &slope, float &intercept,
                         float &error);
