// Point lists the conveyor stages reuse from primitive to primitive, so that a drawing of many
// small curves does not allocate a list for each. A list is leased for one call; a call made
// while an outer one still holds its list (a stage below drawing through the same stage again)
// leases a list of its own, so leases nest like the calls.
#pragma once

#include <memory>
#include <vector>

template <class List>
class OdGiScratchPool {
public:
  List& take() {
    if (m_used == m_lists.size()) m_lists.push_back(std::make_unique<List>());
    List& list = *m_lists[m_used++];
    list.clear();
    return list;
  }
  void give() { --m_used; }

private:
  std::vector<std::unique_ptr<List>> m_lists;
  std::size_t m_used = 0;
};

template <class List>
class OdGiScratchLease {
public:
  explicit OdGiScratchLease(OdGiScratchPool<List>& pool) : m_pool(pool), list(pool.take()) {}
  ~OdGiScratchLease() { m_pool.give(); }
  OdGiScratchLease(const OdGiScratchLease&) = delete;
  OdGiScratchLease& operator=(const OdGiScratchLease&) = delete;

private:
  OdGiScratchPool<List>& m_pool;

public:
  List& list;
};

// One pool of each kind per thread.
template <class List>
OdGiScratchPool<List>& odGiScratchPool() {
  thread_local OdGiScratchPool<List> pool;
  return pool;
}
