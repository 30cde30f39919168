// The role list, its groups and the role preview, in which an administrator
// uses the app as if they held only some roles.

/** The running preview as the access answer and the preview calls report it, or null. */
export function activePreview(state) {
  const { roles, preview } = state.roles;
  if (preview === null) return null;
  return {
    roles: preview
      .map((id) => roles.find((role) => role.id === id))
      .filter(Boolean)
      .map(({ id, name, color, icon }) => ({ id, name, color, icon })),
  };
}

export const routes = [
  { method: 'GET', path: '/api/roles', signedIn: true, handle: ({ state }) => state.roles.roles },
  { method: 'GET', path: '/api/role-groups', signedIn: true, handle: ({ state }) => state.roles.groups },
  {
    method: 'GET',
    path: '/api/role-preview',
    signedIn: true,
    handle: ({ state }) => ({ previewable: state.roles.previewable, active: activePreview(state) }),
  },
  {
    method: 'PUT',
    path: '/api/role-preview',
    signedIn: true,
    handle: ({ state, body }) => {
      const roleIds = body?.roleIds;
      if (!Array.isArray(roleIds) || !roleIds.every((id) => state.roles.previewable.includes(id))) {
        return { status: 400, body: { code: 'not_previewable' } };
      }
      state.roles.preview = [...new Set(roleIds)];
      return { active: activePreview(state) };
    },
  },
  {
    method: 'DELETE',
    path: '/api/role-preview',
    signedIn: true,
    handle: ({ state }) => {
      state.roles.preview = null;
      return { status: 204 };
    },
  },
];
