// The roles' place among the feature stores: inside the realtime store, whose "tolvo:me-updated" reloads
// them, and outside the channel store.
import { createContext, useContext, type ParentProps } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { createRoleStore, type RoleService, type RoleStore } from './roleStore';

const RoleContext = createContext<RoleStore>();

export function RoleProvider(props: ParentProps<{ service?: RoleService }>) {
  const store = createRoleStore(props.service ?? apiClient);
  return <RoleContext.Provider value={store}>{props.children}</RoleContext.Provider>;
}

export function useRoles(): RoleStore {
  const store = useContext(RoleContext);
  if (!store) throw new Error('useRoles must be used within a RoleProvider');
  return store;
}
