// Links to other objects that a holder keeps from one frame to the next. The object manager frees
// a removed object in the same walk that finds it inactive, so by the holder's next look a kept
// pointer may name freed memory: it is followed only while OBJ still knows the same object under
// the id it had when the link was made. The id waits in a side table keyed by the link's address,
// so holders whose record layout has no room for it keep their fields as they are.
#pragma once

class GameObjectInterface;

// *link = object, with the object's id kept beside it; null clears the link. The object must be
// live (just found through OBJ or confirmed by HeldObject).
void HoldObject(GameObjectInterface** link, GameObjectInterface* object);
// *link while OBJ still names that object under the id kept with it; null when the object is gone
// or the link now names another object than the one held. The link itself is left for its holder
// to clear with whatever else the holder does then. A link never written through HoldObject, or
// any link while OBJ is not bound, has no id to check: *link as it is.
GameObjectInterface* HeldObject(GameObjectInterface* const* link);
// Drops the kept id of a link whose holder goes away.
void ForgetHeldObject(GameObjectInterface* const* link);
// Forgets every kept id (the flight's objects are gone).
void ClearHeldObjects();
