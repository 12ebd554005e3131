// The small geometric value types shared by every library. Plain records without virtual
// operations; an operation writes its output record (given first) and returns it, so calls chain.
#pragma once

// Map positions and directions.
struct Vector2D {
    double x;
    double y;

    static double LengthSquared(const Vector2D& v);
    static Vector2D* Add(Vector2D* out, const Vector2D& a, const Vector2D& b);
    static Vector2D* Subtract(Vector2D* out, const Vector2D& a, const Vector2D& b);  // a - b
    static Vector2D* ScaleBy(Vector2D* out, const Vector2D& v, double s);
    static Vector2D* Scale(Vector2D* out, double s, const Vector2D& v);
    // v * (1 / s); v unchanged when s is 0.
    static Vector2D* Divide(Vector2D* out, const Vector2D& v, double s);
    // (a + b) * 0.5 into out; 1.
    static int Midpoint(const Vector2D& a, const Vector2D& b, Vector2D* out);
};

// Local directions, offsets and colours: arithmetic in double precision, results stored as floats.
struct Vector3 {
    float x;
    float y;
    float z;

    static Vector3* Add(Vector3* out, const Vector3& a, const Vector3& b);
    static Vector3* Subtract(Vector3* out, const Vector3& a, const Vector3& b);  // a - b
    static Vector3* Scale(Vector3* out, double s, const Vector3& v);
    static Vector3* ScaleBy(Vector3* out, const Vector3& v, double s);
    static Vector3* Negate(Vector3* out, const Vector3& v);
    static double Dot(const Vector3& a, const Vector3& b);
    static double Length(const Vector3& v);
};

// World positions, in metres.
struct Vector3D {
    double x;
    double y;
    double z;

    static Vector3D* Subtract(Vector3D* out, const Vector3D& a, const Vector3D& b);  // a - b
    static Vector3D* Scale(Vector3D* out, double s, const Vector3D& v);
    static Vector3D* Add(Vector3D* out, const Vector3D& a, const Vector3D& b);
};

// Orientations: three rows of three; the second row of an orientation is the forward direction.
struct Matrix3 {
    float m[9];

    // out[i] = m[i]*x + m[3+i]*y + m[6+i]*z: the transpose times v (the inverse rotation for an
    // orthonormal m).
    static Vector3* TransformTransposed(Vector3* out, const Matrix3& m, const Vector3& v);
};

// True only when a1 and a2 lie strictly on opposite sides of the line through b1 and b2, and b1
// and b2 strictly on opposite sides of the line through a1 and a2. Touching, ending on the other
// segment and collinear segments do not cross.
bool SegmentsCross(const Vector2D& a1, const Vector2D& a2, const Vector2D& b1, const Vector2D& b2);

// Model and target extents, maximum first; closed (the faces belong to the box).
struct BoundingBox {
    Vector3 maximum;
    Vector3 minimum;

    void Clear();
    void Translate(const Vector3& v);
    // Per-axis larger maximum and smaller minimum of the two.
    void Extend(const BoundingBox& other);
    bool ContainsPoint(const Vector3& p) const;
    // Per axis: a coordinate above the maximum becomes the maximum, otherwise one below the
    // minimum becomes the minimum (so a box must start from a point, not from Clear).
    void AddPoint(const Vector3& p);
};

// The segment runs from p1 (t = 0) to p0 (t = 1).
bool SegmentIntersectsBox(const BoundingBox& box, const Vector3& p0, const Vector3& p1);
// As above, with the smallest t of the faces hit in *fraction (0 when p1 is inside, 1.0 on a miss).
bool SegmentHitBox(const BoundingBox& box, const Vector3& p0, const Vector3& p1, float* fraction);

// True when point stands beside the segment from `from` along the unit direction for length:
// strictly between its ends, and nearer its line than clearance (a line of fire and what stands
// in it).
bool PointBesideSegment(const double from[3], const double unitDirection[3], double length, const double point[3],
                        double clearance);
