// Ids of records a member makes on this installation: a prefix, the time in base 36 and five random base-36
// characters, so that two records made in the same millisecond still differ.
const randomTail = () =>
  Array.from({ length: 5 }, () => Math.floor(Math.random() * 36).toString(36)).join('');

export const timedId = (prefix: string) => `${prefix}-${Date.now().toString(36)}-${randomTail()}`;
