// The channels a member moves people to most, listed first when moving a member. Read once per page; a
// failed write keeps the change for this page only.
import { createSignal } from 'solid-js';
import { readStoredJson, storageKeys, writeStoredJson } from './storedKeybinds';

function readFavorites(): string[] {
  const stored = readStoredJson(storageKeys.moveFavorites);
  return Array.isArray(stored) ? stored.filter((id) => typeof id === 'string') : [];
}

let favorites: ReturnType<typeof createSignal<string[]>> | undefined;

function favoriteList() {
  favorites ??= createSignal(readFavorites());
  return favorites;
}

export function isMoveFavorite(channelId: string): boolean {
  return favoriteList()[0]().includes(channelId);
}

/** Adds the channel at the end of the favourites, or takes it out. */
export function toggleMoveFavorite(channelId: string): void {
  const [list, setList] = favoriteList();
  const next = list().includes(channelId) ? list().filter((id) => id !== channelId) : [...list(), channelId];
  setList(next);
  try {
    writeStoredJson(storageKeys.moveFavorites, next);
  } catch {
    // Favourites are a convenience; the change holds for this page.
  }
}

/** The favourite channels in favourite order, and the others in their given order. */
export function splitMoveFavorites<T extends { id: string }>(
  channels: readonly T[],
): { favorites: T[]; others: T[] } {
  const ids = favoriteList()[0]();
  const byId = new Map(channels.map((channel) => [channel.id, channel]));
  return {
    favorites: ids.flatMap((id) => byId.get(id) ?? []),
    others: channels.filter((channel) => !ids.includes(channel.id)),
  };
}

/** The member pages know the favourites under these names. */
export const isFavoriteChannel = isMoveFavorite;
export const toggleFavoriteChannel = toggleMoveFavorite;
export const splitFavoriteChannels = splitMoveFavorites;
