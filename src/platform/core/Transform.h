#pragma once
/// Position, rotation and scale of a GameObject, local to its parent. The game is 2D:
/// rotation is the Euler angle about z in degrees (x and y angles are kept but unused
/// by the world transform); scale multiplies down the hierarchy.
#include <vector>

#include "platform/core/Math.h"

namespace kestrel {

class GameObject;
class Transform;

/// Told when a transform (or an ancestor's) changes, so physics can teleport bodies and
/// rebuild shapes. Not told about writes made with `SetWorldPoseFromPhysics`.
class TransformObserver {
  public:
    virtual ~TransformObserver() = default;
    enum Change { Pose = 1, Scale = 2 };
    virtual void OnTransformChanged(Transform& t, int changes) = 0;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    // Local values, relative to the parent (the world for a root object).
    Vector3 localPosition() const { return localPosition_; }
    Vector3 localEulerAngles() const { return localEuler_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalEulerAngles(Vector3 e);
    void SetLocalScale(Vector3 s);

    // World values.
    Vector3 position() const;
    Vector3 eulerAngles() const;
    /// Product of the local scales up the hierarchy.
    Vector3 lossyScale() const;
    /// World z angle in degrees.
    float angle() const { return eulerAngles().z; }
    void SetPosition(Vector3 p);
    void SetEulerAngles(Vector3 e);

    /// World point of a local point, and back.
    Vector2 TransformPoint(Vector2 local) const;
    Vector2 InverseTransformPoint(Vector2 world) const;

    /// Physics write-back: sets the world pose without telling observers.
    void SetWorldPoseFromPhysics(Vector2 position, float angleDegrees);

    void AddObserver(TransformObserver* o);
    void RemoveObserver(TransformObserver* o);

  private:
    friend class GameObject;
    friend class Scene;
    void notify(int changes);
    GameObject* owner_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    std::vector<TransformObserver*> observers_;
};

}  // namespace kestrel
