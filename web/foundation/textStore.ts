// The small slice of local storage the stores of several screens need. Storage can be missing
// or refuse writes (quota, private mode); callers treat both as "no copy".

export interface TextStore {
  read(key: string): string | null;
  write(key: string, text: string): void;
}

export const localTextStore: TextStore = {
  read(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  write(key, text) {
    try {
      localStorage.setItem(key, text);
    } catch {
      // The in-memory copy stays current; the next start just downloads again.
    }
  },
};
